// The day's journals as the program finds them at start-up: any bytes in today's
// file, then a record appended and written, then the file opened again. Nothing that
// was in memory may be missing or changed in what is read back.
#include "core/DBLogHelper.h"
#include "core/DBMailHelper.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzProgramDir.h"
#include "fuzz/XmlSnapshot.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <string>

namespace {

template<class Journal, class Append>
void OpenAppendReopen(const std::string& dir, const std::string& fileFormat, const std::string& file, Append append)
{
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    char name[64];
    std::snprintf(name, sizeof name, fileFormat.c_str(), today.tm_year + 1900, today.tm_mon + 1, today.tm_mday);
    {
        std::ofstream out(dir + name, std::ios::binary | std::ios::trunc);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
    }

    std::string written;
    {
        Journal journal;
        journal.Open(dir);
        append(journal);
        written = XmlSnapshot(journal.Document());
    } // the pending record is written here
    Journal reopened;
    reopened.Open(dir);
    FuzzCheck(XmlSnapshot(reopened.Document()) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SilentNotify silent;
    SetUserNotify(&silent);
    const std::string& dir = FuzzProgramDir();
    if (size < 2)
        return 0;
    // First byte: which journal; second: how many of the following bytes are the
    // record's text (any bytes, as a server may send them); the rest is the file.
    const bool mail = data[0] & 1;
    const size_t textLength = std::min<size_t>(data[1], size - 2);
    const std::string text(reinterpret_cast<const char*>(data + 2), textLength);
    const std::string file(reinterpret_cast<const char*>(data + 2 + textLength), size - 2 - textLength);

    if (mail) {
        OpenAppendReopen<DBMailHelper>(dir, "Log/LogMail%04d%02d%02d.xml", file, [&](DBMailHelper& journal) {
            MailEntry entry;
            entry.from = text;
            entry.title = text;
            entry.texts[0] = text;
            entry.date = 7;
            journal.Append(entry);
            journal.MarkFlag(text, "", 7, 3);
            journal.ReadMails();
        });
    } else {
        OpenAppendReopen<DBLogHelper>(dir, "Log/LogOrderActive%04d%02d%02d.xml", file, [&](DBLogHelper& journal) {
            OrderActiveEntry entry;
            entry.route = text;
            entry.note = text;
            entry.price = static_cast<double>(textLength) / 3;
            journal.Append(entry);
        });
    }
    return 0;
}
