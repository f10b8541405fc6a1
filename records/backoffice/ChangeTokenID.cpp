/*
 * Keeps one map from old order tokens to their replacements, with a count of the tokens that had
 * none. Load fills the map line by line through LoadText and TakeLine. Lookup then answers from it
 * and adds an entry for a token it misses, and WriteUnfound writes those added entries to a file
 * and empties the map. The count m_unfound must equal the number of entries in state Unfound, so
 * the two have to change together.
 */
#include "records/backoffice/ChangeTokenID.h"

#include "core/ActionLog.h"
#include "core/FolderLinks.h"
#include "core/IUserNotify.h"
#include "core/RegularFile.h"
#include "core/SystemClock.h"
#include "core/text/strfuncs.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {
// Tokens go into '|'-separated records: printable ASCII only.
bool IsTokenText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c >= 0x20 && c < 0x7f && c != '|'; });
}
} // namespace

int ChangeTokenID::Load(const std::string& path)
{
    std::string content, error;
    if (!ReadRegularTextFile(path, kMaxFileBytes, content, &error)) {
        if (!error.empty())
            GetActionLog().Write(1, "Changed-token file %s not read (%s)", path.c_str(), error.c_str());
        ShowMessage("Can't open HALV changed token file to read!");
        return 0;
    }
    // The old entries go only once the new file was read whole. Tokens noted as unfound go with
    // them, so WriteUnfound has to run before the next Load if they are still to be listed.
    m_entries.clear();
    m_unfound = 0;
    LoadText(content);
    return 1;
}

int ChangeTokenID::LoadText(std::string_view content)
{
    const size_t before = m_entries.size();
    while (!content.empty()) {
        const size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
        TakeLine(line.substr(0, kMaxLine));
    }
    return static_cast<int>(m_entries.size() - before);
}

void ChangeTokenID::TakeLine(std::string_view line)
{
    const size_t comma = line.substr(0, kMaxOldToken).find(',');
    // Without a comma in the first 20 characters the line is read by position: those 20 are the
    // old token and the rest is the new one. "ABC,XYZ" gives "ABC" and "XYZ".
    const std::string_view oldToken = comma == std::string_view::npos ? line.substr(0, kMaxOldToken) : line.substr(0, comma);
    const std::string_view rest = comma == std::string_view::npos ? line.substr(oldToken.size()) : line.substr(comma + 1);
    const std::string newToken = TrimSpaces(rest);
    if (TrimSpaces(oldToken).empty() || !IsTokenText(oldToken) || !IsTokenText(newToken))
        return;
    // This also covers a token that Lookup already noted as unfound: a later LoadText does not
    // give it a new token.
    if (m_entries.find(oldToken) != m_entries.end())
        return;
    // An empty or overlong new token maps the old token to itself, so Lookup still finds it and
    // does not count it as unfound.
    const bool taken = !newToken.empty() && newToken.size() <= kMaxNewToken;
    m_entries.emplace(std::string(oldToken), Entry{taken ? newToken : std::string(oldToken), State::Loaded});
}

void ChangeTokenID::Lookup(const std::string& oldToken, std::string& newToken)
{
    // The two arguments must be different strings, or this would empty the key before it is looked
    // up.
    newToken.clear();
    const auto it = m_entries.find(oldToken);
    if (it == m_entries.end()) {
        m_entries.emplace(oldToken, Entry{oldToken, State::Unfound});
        ++m_unfound;
        return;
    }
    // A token noted as unfound stays unfound: it is listed once, however often asked.
    if (it->second.state == State::Unfound)
        return;
    it->second.state = State::Used;
    newToken = it->second.token;
}

std::string ChangeTokenID::UnfoundFileName(int year, int month, int day)
{
    char name[40];
    std::snprintf(name, sizeof name, "UNFOUND_TOKEN%04d%02d%02d.txt", year, month, day);
    return name;
}

std::string ChangeTokenID::WriteUnfound(const std::string& directory)
{
    if (m_unfound == 0) {
        Clear();
        return {};
    }
    const std::time_t now = SystemNow();
    std::tm local{};
    localtime_r(&now, &local);
    const std::string path = directory + UnfoundFileName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);

    std::string text;
    int number = 0;
    for (const auto& [old, entry] : m_entries) {
        if (entry.state != State::Unfound)
            continue;
        char head[40];
        std::snprintf(head, sizeof head, "%02d UNFOUND TOKEN: ", ++number);
        text += head + entry.token + "\r\n";
    }
    // QSaveFile puts the text in place only at commit, so a failed write leaves an earlier file of
    // the same day as it was.
    QSaveFile file(QString::fromStdString(path));
    if (!LinkRefusal(path).empty() || !file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())
        || !file.commit()) {
        GetActionLog().Write(1, "Unfound-token file %s not written: %s", path.c_str(), qPrintable(file.errorString()));
        ShowMessage("Can't open file to write unfound tokens...");
        return {};
    }
    // Taken before Clear sets the member to 0, because the message still needs it.
    const int count = m_unfound;
    Clear();
    char message[600];
    std::snprintf(message, sizeof message, "Please check file ( %s ) for %d unfound token(s)...", path.c_str(), count);
    ShowMessage(message);
    return path;
}

void ChangeTokenID::Clear()
{
    m_entries.clear();
    m_unfound = 0;
}
