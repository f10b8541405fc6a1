#pragma once

#include "records/backoffice/RouteReplaceTable.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

class DummyAccountMap;

// The options of the clearing upload files, as the upload dialog's check boxes set them.
namespace UploadOption {
inline constexpr uint32_t kTraining = 0x1, kTest = 0x2, kDummyAccounts = 0x4, kMarginUnderFive = 0x20;
}

// What every clearing upload file shares: the whole file is built in memory and then
// written through a temporary file, so a failure or a refused run leaves no file; the
// office code is read (and its absence told); zero-share records, test symbols and
// training records are left out unless asked for; unknown accounts get a filler text
// and are told once per run; dummy accounts and the Route Replace table change what
// is written; times are the market clock's, or the workstation's when that fails. A
// text that would break a line or a field refuses the run with a message naming the
// record.
class UploadWriter
{
public:
    UploadWriter(const RouteReplaceTable& routes, const DummyAccountMap& dummies, uint32_t options);
    virtual ~UploadWriter() = default;
    UploadWriter(const UploadWriter&) = delete;
    UploadWriter& operator=(const UploadWriter&) = delete;

    // 1 when the file was written; 0 when it could not be ("Can't open file to write!")
    // or a record refused the run.
    int Write(const std::string& path);

    // The office code of the last Write ("OF00" when the settings hold none).
    const std::string& OfficeCode() const { return m_office; }
    // Records written with the filler account by the last Write.
    int UnknownAccounts() const { return m_unknownAccounts; }

protected:
    // Appends the file's bytes; false when a record refused the run (already told).
    virtual bool Build(std::string& text) = 0;
    // The separator fields may not hold, or 0 for a fixed-position file.
    virtual char Separator() const { return ','; }

    bool Has(uint32_t option) const { return (m_options & option) != 0; }
    // The shared leaving-out rules: no shares, a test symbol without Test, a training
    // record without Training.
    bool LeftOut(int32_t shares, std::string_view symbol, bool training) const;
    // The account's name, or the filler for an unknown one (counted and logged); with
    // Dummy Account Replace the mapped text when there is one.
    std::string AccountText(uint32_t accountId, const char* filler, const std::string& record);
    // The record's route through the Route Replace table.
    RouteReplaceTable::Replacement ReplaceRoute(std::string_view route) const;
    // A record time on the market clock; the workstation's time of this run when the
    // clock cannot break it down.
    std::tm When(std::time_t t) const;
    // The workstation's local time when the run began.
    const std::tm& Now() const { return m_now; }

    // False, after telling the user, when `text` holds the separator, CR or LF.
    bool Fits(std::string_view text, const char* what, const std::string& record);
    // Refuses the run: tells the user and logs it.
    void Refuse(const std::string& message);
    // Warns when a trailer's count passes the digits its format gives it.
    static void CheckTrailerCount(int count, int digits);

    static bool IsOption(std::string_view symbol) { return !symbol.empty() && symbol[0] == '+'; }
    // printf into a text.
    static std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // A record's label in messages and the log, such as "Ticket 12".
    static std::string Label(const char* kind, uint32_t id) { return std::string(kind) + " " + std::to_string(id); }

private:
    void ReadOfficeCode();

    const RouteReplaceTable& m_routes;
    const DummyAccountMap& m_dummies;
    const uint32_t m_options;
    std::string m_office;
    std::tm m_now{};
    int m_unknownAccounts = 0;
    bool m_refused = false;
};
