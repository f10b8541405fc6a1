/*
 * Runs a clearing upload from opening the target to committing it, and gives the derived writers
 * their shared rules. Write resets the run's state, reads the office code and the time, lets Build
 * fill a text, and saves that text in one go. The helpers Build calls record unknown accounts and
 * refusals in members, which Write looks at before anything reaches the file.
 */
#include "records/backoffice/UploadWriter.h"

#include "core/ActionLog.h"
#include "core/FolderLinks.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/IUserNotify.h"
#include "core/SystemClock.h"
#include "core/text/strfuncs.h"
#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "records/backoffice/DummyAccountMap.h"
#include "records/itemAccount.h"

#include <QSaveFile>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

UploadWriter::UploadWriter(const RouteReplaceTable& routes, const DummyAccountMap& dummies, uint32_t options)
    : m_routes(routes), m_dummies(dummies), m_options(options)
{
}

int UploadWriter::Write(const std::string& path)
{
    m_unknownAccounts = 0;
    m_refused = false;
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a return
    // before that leaves an existing file as it was.
    QSaveFile file(QString::fromStdString(path));
    if (!LinkRefusal(path).empty() || !file.open(QIODevice::WriteOnly)) {
        GetActionLog().Write(1, "Upload file %s not opened: %s", path.c_str(), qPrintable(file.errorString()));
        ShowMessage("Can't open file to write!");
        return 0;
    }
    // The office code and the run's time must be set before Build, which may use both; When falls
    // back on m_now.
    ReadOfficeCode();
    const std::time_t now = SystemNow();
    localtime_r(&now, &m_now);

    std::string text;
    // m_refused is tested as well, so a Build that goes on after a refusal and returns true still
    // writes nothing.
    if (!Build(text) || m_refused) {
        file.cancelWriting();
        return 0;
    }
    if (m_unknownAccounts > 0)
        ShowMessage("Account Name can't be find! (" + std::to_string(m_unknownAccounts) + " record(s))");
    // A short write skips the commit, and the temporary file is then dropped with the QSaveFile
    // object.
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !file.commit()) {
        GetActionLog().Write(1, "Upload file %s not written: %s", path.c_str(), qPrintable(file.errorString()));
        ShowMessage("Can't open file to write!");
        return 0;
    }
    return 1;
}

void UploadWriter::ReadOfficeCode()
{
    m_office = TrimSpaces(DBHelper::GetInstance().GetValue("OFFICE", "MAIN"));
    if (!m_office.empty())
        return;
    ShowMessage("Office is not define!,Use default OF00.");
    // The default is held only in this object, so the message comes again on each run until the
    // setting is filled.
    m_office = "OF00";
}

// Zero shares are dropped whatever the options say; the other two rules can each be switched off
// by an option.
bool UploadWriter::LeftOut(int32_t shares, std::string_view symbol, bool training) const
{
    if (shares == 0)
        return true;
    if (!Has(UploadOption::kTest) && ClientConfig::IsTestSymbol(std::string(symbol)))
        return true;
    return training && !Has(UploadOption::kTraining);
}

std::string UploadWriter::AccountText(uint32_t accountId, const char* filler, const std::string& record)
{
    std::string name;
    if (!GetAccountNameText(accountId, name)) {
        ++m_unknownAccounts;
        GetActionLog().Write(1, "Upload file: %s has the unknown account %u", record.c_str(), accountId);
        name = filler;
    }
    // The lookup uses the name after the filler was put in, so a map entry for the filler applies
    // to unknown accounts.
    if (Has(UploadOption::kDummyAccounts)) {
        if (const std::string* replacement = m_dummies.Find(name))
            name = *replacement;
    }
    return name;
}

RouteReplaceTable::Replacement UploadWriter::ReplaceRoute(std::string_view route) const
{
    return m_routes.Lookup(std::string(route));
}

std::tm UploadWriter::When(std::time_t t) const
{
    return GetMarketTimer().LocalTime(t).value_or(m_now);
}

bool UploadWriter::Fits(std::string_view text, const char* what, const std::string& record)
{
    const char separator = Separator();
    // CR and LF are refused even when the separator is 0, because they would break the line in a
    // fixed-position file as well.
    const bool breaks = text.find_first_of("\r\n") != std::string_view::npos ||
                        (separator != 0 && text.find(separator) != std::string_view::npos);
    if (!breaks)
        return true;
    Refuse(record + ": the " + what + (separator ? " holds the separator, CR or LF." : " holds CR or LF.") +
           " No file was written.");
    return false;
}

// Only marks the run and tells the user; the caller still has to return.
void UploadWriter::Refuse(const std::string& message)
{
    m_refused = true;
    GetActionLog().Write(1, "Upload file refused: %s", message.c_str());
    ShowMessage(message);
}

void UploadWriter::CheckTrailerCount(int count, int digits)
{
    // For 6 digits the limit becomes 1000000, so 999999 passes without a warning. An int holds the
    // limit for at most 9 digits.
    int limit = 1;
    for (int i = 0; i < digits; ++i)
        limit *= 10;
    if (count < limit)
        return;
    const std::string text = "The trailer's count " + std::to_string(count) + " passes its " +
                             std::to_string(digits) + " digits; it is written as it stands.";
    GetActionLog().Write(1, "Upload file: %s", text.c_str());
    ShowMessage(text);
}

std::string UploadWriter::Printf(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    const int size = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // vsnprintf returns the length it wanted, not the length it stored: 300 is cut to the 255
    // characters in the buffer, and a negative error result gives an empty text.
    return std::string(text, static_cast<size_t>(std::clamp(size, 0, static_cast<int>(sizeof text) - 1)));
}
