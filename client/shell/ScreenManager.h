#pragma once

#include <QPointer>

#include <array>
#include <map>
#include <string>
#include <vector>

class QMdiArea;

// The version of the layout stream being read: 1 "ScrSaveFile", 0 "DeskTopFile" (whose
// blobs carry no link ids); back to 1 once a stream is read.
extern int ScreenFileVersion;
class ScreenFrame;
struct ScreenDef;

// The open screens: the frame list (newest first), the slots of the single-instance
// screens, the market-watch sections and the ticker rows, and the window serials.
// A frame leaves its list entry and its slot as soon as it closes.
class ScreenManager
{
public:
    static constexpr int kMarketWatchSlots = 25;
    static constexpr int kL1TickerSlots = 10;
    static constexpr int kHiLowTickerSlots = 5;
    static constexpr int kTradeWindowSlots = 30;

    explicit ScreenManager(QMdiArea* area) : m_area(area) {}
    ~ScreenManager();

    // A new frame in the MDI area with its size, listed when its screen is; shown.
    ScreenFrame* Create(const ScreenDef& def);

    // The open frame of a single-instance screen, or null.
    ScreenFrame* Single(const ScreenDef& def) const;
    void SetSingle(const ScreenDef& def, ScreenFrame* frame);
    QPointer<ScreenFrame>& MarketWatch(int section) { return m_marketWatch.at(static_cast<size_t>(section)); }
    QPointer<ScreenFrame>& L1Ticker(int slot) { return m_l1.at(static_cast<size_t>(slot)); }
    QPointer<ScreenFrame>& HiLowTicker(int slot) { return m_hiLow.at(static_cast<size_t>(slot)); }
    // The first free slot below `limit` of a ticker row, -1 when all are taken.
    int FreeL1Slot(int limit) const;
    int FreeHiLowSlot(int limit) const;
    // The lowest free trading-window index; -1 when all are taken.
    int FreeTradeSlot() const;

    // The frame of the active MDI window, null when none or not a screen.
    ScreenFrame* Active() const;

    // Listed frames, newest first; of one class when given.
    std::vector<ScreenFrame*> Frames(const char* frameClass = nullptr) const;
    int Count(const char* frameClass) const;

    // A new window serial.
    int NextWindowSerial() { return ++m_windowSerial; }
    int WindowSerial() const { return m_windowSerial; }
    // A stored serial at or above the counter moves the counter past it.
    void SeenWindowSerial(int serial);
    void ResetWindowSerial() { m_windowSerial = 0; }

    // Closes the frames in `order`, taken as one snapshot before the first closes.
    void CloseInOrder(const std::vector<ScreenFrame*>& order);
    // Every frame, whatever its screen (program end).
    void CloseEverything();

    QMdiArea* Area() const { return m_area; }

private:
    void Forget(ScreenFrame* frame);

    QMdiArea* m_area;
    std::vector<ScreenFrame*> m_frames; // newest first
    std::map<const ScreenDef*, QPointer<ScreenFrame>> m_single;
    std::array<QPointer<ScreenFrame>, kMarketWatchSlots> m_marketWatch{};
    std::array<QPointer<ScreenFrame>, kL1TickerSlots> m_l1{};
    std::array<QPointer<ScreenFrame>, kHiLowTickerSlots> m_hiLow{};
    int m_windowSerial = 0;
};
