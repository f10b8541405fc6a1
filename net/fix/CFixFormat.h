#pragma once

#include <cstdint>
#include <string_view>

// Builds and reads FIX tag=value messages. Building: Init with the output buffer, the
// message's fields through the Add functions, then Finish, which puts BeginString and
// BodyLength in front and the checksum behind. Reading: Parse checks the framing,
// the body length and the checksum, then indexes the fields; the Get functions read
// them in place (the message must outlive the reads).
class CFixFormat
{
public:
    static constexpr int kCapacity = 1024; // output buffer of a message
    static constexpr int kMaxBody = 500; // bytes of fields between BodyLength and CheckSum
    static constexpr int kMaxFields = 100;
    static constexpr int kMaxValue = 100; // longer values are cut
    static constexpr char kSoh = '\x01';

    enum class ParseResult
    {
        Ok,
        Garbled, // not a whole message, or its body length or checksum is wrong
        TooManyFields,
    };

    CFixFormat() = default;
    virtual ~CFixFormat() = default;

    // --- building ---
    void Init(char* out, int capacity);
    // Each appends "tag=value<SOH>"; a field that does not fit the body is dropped and
    // fails the Finish. A SOH inside a text becomes a blank.
    void AddText(int tag, std::string_view text);
    void AddInt(int tag, int64_t value);
    // A price or amount whole, with the decimals it carries (DecimalText with kBoxDigits:
    // 123456789, 100.1234, 0.123456789); infinity, NaN or a value past kMaxValue
    // characters drops the field.
    void AddReal(int tag, double value);
    void AddChar(int tag, char value);
    // Writes "8=<version><SOH>9=<body length><SOH><body>10=<checksum><SOH>" and returns
    // its length; 0 (nothing written) when a field was dropped or it would not fit.
    int Finish(std::string_view version);

    // --- reading ---
    ParseResult Parse(const char* message, int length);
    int FieldCount() const { return m_fieldCount; }
    // The value of the first field with the tag; empty and false when absent.
    bool Find(int tag, std::string_view& value) const;
    // Copies the value (no terminator) and gives its length; false, destination
    // untouched, when the tag is absent or the value longer than `capacity`.
    bool GetValue(int tag, char* destination, int capacity, int& length) const;
    int GetInt(int tag) const; // 0 when absent or not a number
    double GetReal(int tag) const;
    std::string_view GetText(int tag) const;
    char GetMsgType() const; // first character of tag 35, 0 when absent

    // Length of the first whole message at the start of `data` (by its BodyLength):
    // 0 while more bytes are needed, -1 when the bytes cannot start a message.
    static int FrameLength(const char* data, int length);

private:
    // A field is written after the body, then kept when it fits (the room behind the
    // body takes what does not): StartField writes "tag=" and gives where the value
    // goes, EndField the SOH after the value.
    static constexpr int kTagRoom = 11;
    static constexpr int kNumberRoom = 32;
    char* StartField(int tag);
    void EndField(char* valueEnd);
    ParseResult SplitFields(const char* message, int length);

    struct Span // of a value in the message
    {
        int start;
        int length;
    };
    struct Field
    {
        int tag;
        Span value;
    };

    char* m_out = nullptr;
    int m_capacity = 0;
    char m_body[kMaxBody + kTagRoom + 1 + kMaxValue];
    int m_bodyLength = 0;
    bool m_dropped = false;

    const char* m_message = nullptr;
    int m_fieldCount = 0;
    // Tags below kIndexedTags are indexed: a bit set when the message holds the tag,
    // and then the value of its first field (the entries of unset bits are stale).
    // Fields with other tags are listed in order.
    static constexpr int kIndexedTags = 128;
    uint64_t m_tagSeen[kIndexedTags / 64] = {};
    Span m_firstValue[kIndexedTags];
    Field m_otherFields[kMaxFields];
    int m_otherCount = 0;
};
