// The day's journals as the program finds them at start-up: any bytes in today's
// file, then a record appended and written, then the file opened again. Every record
// read back before the file was closed reads back the same after it is opened again.
#include "core/DBLogHelper.h"
#include "core/DBMailHelper.h"
#include "core/XmlFile.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzProgramDir.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The day's records as the journal reads them back, each as one line of text.
std::vector<std::string> Records(XmlJournal& journal)
{
    std::vector<std::string> records;
    journal.ReadRecords(nullptr, [&records](const pugi::xml_node& record) { records.push_back(XmlText(record)); }, [] {});
    journal.Settle();
    return records;
}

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

    std::vector<std::string> written;
    {
        Journal journal;
        journal.Open(dir);
        append(journal);
        written = Records(journal);
    } // the pending record is written here
    Journal reopened;
    reopened.Open(dir);
    FuzzCheck(Records(reopened) == written);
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
            journal.ReadMails(nullptr, [](std::vector<MailEntry>) {});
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
