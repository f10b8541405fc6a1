#pragma once

#include "core/XmlJournal.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the message journal keeps of one mail; the order connection fills it from
// the mail record.
struct MailEntry
{
    std::string from;
    std::string to;
    int32_t id = 0;
    int32_t flag = 0;
    uint8_t priority = 0;
    std::string title;
    std::array<std::string, 4> texts; // the message text in parts of up to 255 characters
    int32_t date = 0;                 // the mail's time value
};

// The message journal "Log/LogMailYYYYMMDD.xml": one Mail record per message the
// order server delivered. The mail list is rebuilt from it after each logon.
class DBMailHelper final : public XmlJournal
{
public:
    // The program's journal. Tests make their own.
    static DBMailHelper& GetInstance();
    DBMailHelper();

    // Appends one Mail record and asks for the deferred save. Does nothing before the
    // journal was first opened.
    void Append(const MailEntry& mail);

    // Reads every Mail of the day in file order on a worker (texts as stored, numbers
    // read as decimal) and hands them to `done` on this thread (ReadRecords).
    void ReadMails(const QObject* context, std::function<void(std::vector<MailEntry>)> done);

    // Sets Flag of every Mail whose From, To and Date equal the given ones (ChangeRecords),
    // asking once for the deferred save.
    void MarkFlag(const std::string& from, const std::string& to, int32_t date, int32_t flag);
};
