#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class CPkgBuff;
struct MailEntry;

// A user-to-user mail of the order server (message 2010 in, 2011 out). The fields are
// also the wire order; there is no presence mask.
struct itemMail
{
    // The addresses fill their 20 bytes without a terminator when 20 long: read them
    // through From() and To().
    char from[20] = {};
    char to[20] = {}; // a login, "ALL" or "ALL:" and a branch's short name
    uint32_t id = 0;
    char title[50] = {};
    uint32_t flag = 0; // bit 1 (value 2): unread chat
    uint8_t priority = 0;
    char text[4][256] = {}; // the message in chunks of 255 characters
    uint32_t date = 0;      // time value; the key of the mail list

    void Init() { *this = itemMail(); }
    std::string_view From() const { return {from, strnlen(from, sizeof from)}; }
    std::string_view To() const { return {to, strnlen(to, sizeof to)}; }
    // The four text pieces joined.
    std::string Body() const;
    // Reads the fields; texts longer than their buffers are cut. Returns 1; a cut-short
    // mail leaves the reader Failed().
    int Read(CPkgBuff& reader);
    int Write(CPkgBuff& writer) const;

    // The message journal's form, and back (texts cut to their buffers).
    MailEntry ToEntry() const;
    static itemMail FromEntry(const MailEntry& entry);
};

// Reader of order message 2010: the mail joins the mail list in date order and the
// message journal, the unread flag is updated and the message window shows it. A mail
// the list already holds (same id, sender, recipient and date) is one delivered again:
// it is dropped. Returns 1.
int ReceiveMail(const uint8_t* packet);
