/*
 * Moves a user mail between three forms: the packet, the in-memory record and the journal's
 * MailEntry. Read and Write take the fields in the same order, and as no presence mask travels, a
 * change to one needs the same change in the other. ToEntry and FromEntry carry the same fields to
 * the journal and back, with casts between the signed and unsigned numbers.
 */
#include "records/itemMail.h"

#include "core/DBMailHelper.h"
#include "net/codec/CPkgBuff.h"
#include "records/StatusText.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// An address field: up to all 20 bytes, zero-padded after a shorter one.
template <size_t N>
void CopyAddress(char (&to)[N], std::string_view from)
{
    // A 25-character address is cut to 20 and fills the field with no terminator; a 5-character
    // one leaves 15 zero bytes behind it.
    const size_t length = std::min(from.size(), N);
    std::memset(to, 0, N);
    if (length > 0) // a packet that ended before the field gives no bytes at all
        std::memcpy(to, from.data(), length);
}

template <size_t N>
void PutText(CPkgBuff& writer, const char (&text)[N])
{
    // At most N - 1 characters leave, so a title sends up to 49 and each text piece up to 255.
    writer.PutRawString(text, static_cast<uint16_t>(strnlen(text, N - 1)));
}

} // namespace

int itemMail::Read(CPkgBuff& reader)
{
    CopyAddress(from, reader.GetStringView());
    CopyAddress(to, reader.GetStringView());
    id = static_cast<uint32_t>(reader.GetInt());
    reader.GetStringBuf(title, sizeof title);
    flag = static_cast<uint32_t>(reader.GetInt());
    priority = reader.GetByte();
    for (auto& part : text)
        reader.GetStringBuf(part, sizeof part);
    date = static_cast<uint32_t>(reader.GetInt());
    return 1;
}

int itemMail::Write(CPkgBuff& writer) const
{
    // The length comes from the bounded view: a 20-character sender has no zero at its end, and an
    // unbounded scan would run on into the recipient.
    writer.PutRawString(from, static_cast<uint16_t>(From().size()));
    writer.PutRawString(to, static_cast<uint16_t>(To().size()));
    writer.PutInt(static_cast<int32_t>(id));
    PutText(writer, title);
    writer.PutInt(static_cast<int32_t>(flag));
    writer.PutByte(priority);
    for (const auto& part : text)
        PutText(writer, part);
    writer.PutInt(static_cast<int32_t>(date));
    return 1;
}

std::string itemMail::Body() const
{
    std::string body;
    // The pieces join with no separator, so a word split between two chunks comes out whole.
    for (const auto& part : text)
        body.append(part, strnlen(part, sizeof part));
    return body;
}

MailEntry itemMail::ToEntry() const
{
    MailEntry entry;
    entry.from = From();
    entry.to = To();
    entry.id = static_cast<int32_t>(id);
    entry.flag = static_cast<int32_t>(flag);
    entry.priority = priority;
    entry.title = title;
    // The entry's array sets the loop count, so it must not have more elements than the four
    // pieces here.
    for (size_t i = 0; i < entry.texts.size(); ++i)
        entry.texts[i] = text[i];
    entry.date = static_cast<int32_t>(date);
    return entry;
}

itemMail itemMail::FromEntry(const MailEntry& entry)
{
    itemMail mail;
    CopyAddress(mail.from, entry.from);
    CopyAddress(mail.to, entry.to);
    mail.id = static_cast<uint32_t>(entry.id);
    CopyText(mail.title, entry.title);
    mail.flag = static_cast<uint32_t>(entry.flag);
    mail.priority = entry.priority;
    for (size_t i = 0; i < entry.texts.size(); ++i)
        CopyText(mail.text[i], entry.texts[i]);
    mail.date = static_cast<uint32_t>(entry.date);
    return mail;
}
