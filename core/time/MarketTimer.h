#pragma once

#include <atomic>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// The market clock: this computer's clock corrected by the order server's clock and
// time zone, both learnt at logon. Every time stamp, "today" test and market-hours
// test of the program uses it. Times are 64-bit calendar times inside; the wire's
// 32-bit values are widened where they are read.
class MarketTimer
{
public:
    // A short text held by value: the hot paths (grid rows) format without allocating.
    struct ClockText
    {
        char chars[24];
        unsigned char size = 0;
        std::string_view View() const { return {chars, size}; }
    };

    MarketTimer();
    virtual ~MarketTimer() = default;
    MarketTimer(const MarketTimer&) = delete;
    MarketTimer& operator=(const MarketTimer&) = delete;

    // Takes the server's time value and its wall clock from the logon reply.
    int SetServerTime(std::time_t serverTime, int year, int month, int day, int hour, int minute, int second);
    // Sets only the clock offset.
    int SetServerNow(std::time_t serverTime);

    std::time_t Now() const;
    // Time value of a server wall-clock moment.
    std::time_t MakeTime(int year, int month, int day, int hour, int minute, int second) const;
    // The server's wall clock at time value t; empty when t cannot be broken down.
    std::optional<std::tm> LocalTime(std::time_t t) const;
    // The value whose local rendering on this computer shows the server's wall clock.
    std::time_t ToLocal(std::time_t t) const { return t - m_zoneOffset.load(); }
    std::time_t GetDayStart() const { return m_dayStart.load(); }

    bool Is24Hour() const { return m_24Hour.load(); }
    void Set24Hour(bool on) { m_24Hour.store(on); }

    // "%m/%d/%y %H:%M:%S"; empty for 0.
    std::string FormatDateTime(std::time_t t) const;
    // "%Y/%m/%d %H:%M:%S"; empty for 0.
    std::string FormatDateTimeLong(std::time_t t) const;
    // A strftime format of the caller's; empty for 0.
    std::string Format(std::time_t t, const char* format) const;
    // 24-hour "HH:MM:SS", or 12-hour "hh:MM:SS AM"/"PM", by the display flag.
    std::string FormatTime(std::time_t t) const;
    // The same texts as FormatTime and FormatDateTime, without allocating.
    ClockText FormatTimeText(std::time_t t) const;
    ClockText FormatDateTimeText(std::time_t t) const;
    std::string FormatDateTimeClock(std::time_t t, bool hours24) const;
    std::string FormatTimeClock(std::time_t t, bool hours24) const;

private:
    std::string FormatAny(std::time_t t, const char* format) const;

    std::atomic<std::time_t> m_zoneOffset{0};  // server value minus this zone's value of the server's wall clock
    std::atomic<std::time_t> m_clockOffset{0}; // server value minus this computer's value when set
    std::atomic<std::time_t> m_dayStart{0};    // the server's midnight of the current server day
    std::atomic<bool> m_24Hour{false};
};

// This computer's local midnight of the day that holds t.
std::time_t LocalMidnight(std::time_t t);
