/*
 * Converts a trading window's layout to and from a little-endian byte record. Write puts out the
 * fixed part, the column widths and then nine groups; Read takes them back in the same order, so a
 * change to one must be mirrored in the other. Both work through small cursors that check bounds
 * and remember a failure, which lets the field code run without a test after each step. Read
 * commits a group only when it is complete, so a shorter record still yields the groups before its
 * end.
 */
#include "client/trading/window/TradeLayout.h"

#include "client/shell/frame/LayoutBytes.h"

#include <cstring>

namespace {

// Writes into a buffer of known capacity; a write past it marks the writer failed.
class BlobWriter
{
public:
    BlobWriter(uint8_t* b, int capacity) : m_b(b), m_capacity(capacity) {}

    uint8_t* Take(int n)
    {
        // Compares the room left instead of adding n to the position, which could overflow. The
        // failure sticks: without that, a small field after a refused large one would still be
        // written, at the wrong offset.
        if (m_failed || m_capacity - m_pos < n) {
            m_failed = true;
            return nullptr;
        }
        uint8_t* at = m_b + m_pos;
        m_pos += n;
        return at;
    }
    void Byte(uint8_t value)
    {
        if (uint8_t* at = Take(1))
            *at = value;
    }
    // Reserved bytes, written as zeros so that a saved file depends on nothing else.
    void Skip(int n)
    {
        if (uint8_t* at = Take(n))
            std::memset(at, 0, static_cast<size_t>(n));
    }
    void Int(int32_t value)
    {
        if (uint8_t* at = Take(4))
            PutInt32LE(at, value);
    }
    void Double(double value)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        if (uint8_t* at = Take(8)) {
            // Lowest byte first whatever the machine's byte order; 1.0 is stored as six zero
            // bytes, then F0 3F.
            for (int i = 0; i < 8; ++i)
                at[i] = static_cast<uint8_t>(bits >> (8 * i));
        }
    }
    // A NUL-terminated text.
    void Text(const std::string& text)
    {
        if (uint8_t* at = Take(static_cast<int>(text.size()) + 1)) {
            std::memcpy(at, text.data(), text.size());
            at[text.size()] = 0;
        }
    }
    // A NUL-padded field of `size` bytes, the text cut to size - 1.
    void Field(const std::string& text, int size)
    {
        if (uint8_t* at = Take(size)) {
            // Zeroing the whole field first gives both the padding and the terminator; a
            // 30-character symbol in a 26-byte field keeps 25 characters and one NUL.
            std::memset(at, 0, static_cast<size_t>(size));
            std::memcpy(at, text.data(), std::min(text.size(), static_cast<size_t>(size - 1)));
        }
    }
    int Position() const { return m_pos; }
    bool Failed() const { return m_failed; }

private:
    uint8_t* m_b;
    int m_capacity;
    int m_pos = 0;
    bool m_failed = false;
};

// Reads within a blob's length; a read past it marks the reader failed and gives 0.
class BlobReader
{
public:
    BlobReader(const uint8_t* b, int length) : m_b(b), m_length(length) {}

    const uint8_t* Take(int n)
    {
        // On failure the position stays put and later reads fail too, so a run of reads needs one
        // Failed test at its end.
        if (m_failed || n < 0 || m_length - m_pos < n) {
            m_failed = true;
            return nullptr;
        }
        const uint8_t* at = m_b + m_pos;
        m_pos += n;
        return at;
    }
    uint8_t Byte()
    {
        const uint8_t* at = Take(1);
        return at ? *at : 0;
    }
    int32_t Int()
    {
        const uint8_t* at = Take(4);
        return at ? GetInt32LE(at) : 0;
    }
    double Double()
    {
        const uint8_t* at = Take(8);
        if (!at)
            return 0;
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= static_cast<uint64_t>(at[i]) << (8 * i);
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // A NUL-terminated text; one running to the blob's end fails.
    std::string Text()
    {
        if (m_failed)
            return {};
        // The search is limited to the bytes left, so a text without a NUL fails instead of
        // running on; with no bytes left it fails as well.
        const void* end = std::memchr(m_b + m_pos, 0, static_cast<size_t>(m_length - m_pos));
        if (!end) {
            m_failed = true;
            return {};
        }
        const int size = static_cast<int>(static_cast<const uint8_t*>(end) - (m_b + m_pos));
        std::string text(reinterpret_cast<const char*>(m_b + m_pos), static_cast<size_t>(size));
        m_pos += size + 1;
        return text;
    }
    // A fixed field, read up to its first NUL and at most size - 1 characters.
    std::string Field(int size)
    {
        const uint8_t* at = Take(size);
        if (!at)
            return {};
        // Terminated within the field, as the writer terminates it.
        return std::string(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), static_cast<size_t>(size - 1)));
    }
    int Position() const { return m_pos; }
    void Rewind(int position)
    {
        // Clears the failure too, so that Position is again the end of the last complete group.
        m_pos = position;
        m_failed = false;
    }
    bool Failed() const { return m_failed; }
    int Left() const { return m_length - m_pos; }

private:
    const uint8_t* m_b;
    int m_length;
    int m_pos = 0;
    bool m_failed = false;
};

// The four characters of an ignored-ECN code as an int32, and back.
int32_t EcnCode(const std::string& code)
{
    // Zeroed so that a short code is padded: "ABCD" becomes 0x44434241 and "AB" becomes
    // 0x00004241. Written by Int, the characters lie in the record in reading order.
    uint8_t bytes[4] = {};
    std::memcpy(bytes, code.data(), std::min<size_t>(code.size(), 4));
    return GetInt32LE(bytes);
}

std::string EcnText(int32_t value)
{
    uint8_t bytes[4];
    PutInt32LE(bytes, value);
    // A full four-character code has no NUL, hence the bound of 4.
    return std::string(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), 4));
}

} // namespace

// The number of widths is not stored, so the reader has to be told the column counts.
// books.optionWord is not part of the record.
int TradeLayout::Write(uint8_t* b, int capacity) const
{
    BlobWriter w(b, capacity);
    if (uint8_t* at = w.Take(16))
        PutRectLE(at, rect);
    w.Int(windowSerial);
    w.Int(linkGroup);
    w.Int(slotIndex);
    w.Int(panelHeight);
    w.Int(panelMinimum);
    w.Int(bidWidth);
    w.Int(bidMinimum);
    w.Field(symbol, kSymbolSize);
    for (int32_t width : bidWidths)
        w.Int(width);
    for (int32_t width : askWidths)
        w.Int(width);
    // 1: the book settings.
    w.Byte(books.ecnSign ? 1 : 0);
    w.Skip(1);
    w.Int(books.isbNum);
    w.Int(books.grid);
    w.Text(books.font);
    w.Double(books.colorBand);
    for (COLORREF colour : books.bandColours)
        w.Int(static_cast<int32_t>(colour));
    w.Text(books.monitor1List);
    w.Int(static_cast<int32_t>(books.monitor1Back));
    w.Int(static_cast<int32_t>(books.monitor1Text));
    w.Text(books.monitor2List);
    w.Int(static_cast<int32_t>(books.monitor2Back));
    w.Int(static_cast<int32_t>(books.monitor2Text));
    // 2: the panel's values.
    w.Double(priceStep1);
    w.Double(priceStep2);
    w.Int(lockAccount);
    w.Field(accountText, kAccountSize);
    // 3 to 9.
    w.Skip(1);
    w.Int(books.acaNum);
    w.Double(priceStep3);
    w.Int(confirmSending);
    w.Int(shortExempt);
    w.Skip(3);
    w.Byte(books.ignore ? 1 : 0);
    for (const std::string& code : books.ignoredEcns)
        w.Int(EcnCode(code));
    w.Int(shareStep);
    // On failure the buffer may already hold the first fields; the 0 tells the caller not to use
    // it.
    return w.Failed() ? 0 : w.Position();
}

int TradeLayout::Read(const uint8_t* b, int length, int bidColumns, int askColumns)
{
    // Leaves the record untouched, groups included. The check also guarantees that Take(16) below
    // is not null: 16 bytes of rectangle, seven int32 and the 26-byte symbol make 70.
    if (length < kFixedSize)
        return 0;
    BlobReader r(b, length);
    rect = GetRectLE(r.Take(16));
    windowSerial = r.Int();
    linkGroup = r.Int();
    slotIndex = r.Int();
    panelHeight = r.Int();
    panelMinimum = r.Int();
    bidWidth = r.Int();
    bidMinimum = r.Int();
    symbol = r.Field(kSymbolSize);
    // A negative width repeats the last one read before it in the same list.
    auto widths = [&r](int count, std::vector<int32_t>& list) {
        // Emptied first, so a record that ends early leaves a short list, not old widths.
        list.clear();
        int32_t last = 0;
        // Testing Left keeps a short record from marking the reader failed before the groups are
        // tried.
        for (int i = 0; i < count && r.Left() >= 4; ++i) {
            const int32_t width = r.Int();
            // 80, -1, 70, -5 reads as 80, 80, 70, 70; a negative first width gives 0.
            last = width < 0 ? last : width;
            list.push_back(last);
        }
    };
    // The counts must equal those written, or the fields after the widths are read from the wrong
    // offsets. A negative count is taken as no columns.
    widths(std::max(0, bidColumns), bidWidths);
    widths(std::max(0, askColumns), askWidths);

    groups = 0;
    bool stopped = false;
    // Reads one group into a copy through `read`; commits it only when all of it was
    // there, and reads no later group once one was missing.
    auto group = [&](auto read) {
        if (stopped)
            return;
        const int start = r.Position();
        // Reading into a copy keeps a half-read group out of the record: if the bytes end after
        // the first price step of group 2, both steps keep their earlier values.
        TradeLayout copy = *this;
        read(copy);
        if (r.Failed()) {
            // Gives the partial group's bytes back, so they are not counted in the result.
            r.Rewind(start);
            stopped = true;
            return;
        }
        *this = std::move(copy);
        // Raised after the assignment, since the copy carries the old count and would overwrite
        // it.
        ++groups;
    };
    group([&](TradeLayout& t) {
        BookSettings& s = t.books;
        s.ecnSign = r.Byte() == 1;
        r.Take(1);
        s.isbNum = r.Int();
        s.grid = r.Int();
        s.font = r.Text();
        s.colorBand = r.Double();
        for (COLORREF& colour : s.bandColours)
            colour = static_cast<COLORREF>(r.Int());
        s.monitor1List = r.Text();
        s.monitor1Back = static_cast<COLORREF>(r.Int());
        s.monitor1Text = static_cast<COLORREF>(r.Int());
        s.monitor2List = r.Text();
        s.monitor2Back = static_cast<COLORREF>(r.Int());
        s.monitor2Text = static_cast<COLORREF>(r.Int());
    });
    group([&](TradeLayout& t) {
        t.priceStep1 = r.Double();
        t.priceStep2 = r.Double();
        t.lockAccount = r.Int();
        t.accountText = r.Field(kAccountSize);
    });
    group([&](TradeLayout& t) {
        r.Take(1);
        t.books.acaNum = r.Int();
    });
    group([&](TradeLayout& t) { t.priceStep3 = r.Double(); });
    group([&](TradeLayout& t) { t.confirmSending = r.Int(); });
    group([&](TradeLayout& t) { t.shortExempt = r.Int(); });
    // Sets no field but counts as a group, so the bytes stay aligned and groups can reach nine.
    group([&](TradeLayout&) { r.Take(3); });
    group([&](TradeLayout& t) {
        t.books.ignore = r.Byte() == 1;
        for (std::string& code : t.books.ignoredEcns)
            code = EcnText(r.Int());
    });
    group([&](TradeLayout& t) { t.shareStep = r.Int(); });
    // The end of the last complete group, where data following a full record begins.
    return r.Position();
}
