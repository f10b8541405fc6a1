// A FIX byte stream as a counterparty could send it: cut into messages by their body
// length, each parsed with its length and checksum checked, and handed to a session
// engine. A message that parses must build again, field for field, into a message
// that parses to the same fields.
#include "core/IUserNotify.h"
#include "net/fix/CFixEngine.h"
#include "net/fix/CFixFormat.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

struct Field
{
    int tag;
    std::string_view value;
};

std::vector<Field> Fields(const CFixFormat& format, const char* message, int length)
{
    std::vector<Field> fields;
    // Tags 8, 9 and 10 frame the message; the rest is its body.
    for (int tag : {35, 49, 56, 34, 52, 11, 1, 55, 54, 38, 44, 58, 112, 7, 16, 36, 108}) {
        const std::string_view value = format.GetText(tag);
        Check(value.empty() || (value.data() >= message && value.data() + value.size() <= message + length));
        if (!value.empty())
            fields.push_back({tag, value});
    }
    return fields;
}

void Rebuild(const std::vector<Field>& fields)
{
    char out[CFixFormat::kCapacity];
    CFixFormat format;
    format.Init(out, sizeof out);
    for (const Field& f : fields) {
        if (f.value.size() > CFixFormat::kMaxValue || f.value.find(CFixFormat::kSoh) != std::string_view::npos)
            return;
        format.AddText(f.tag, f.value);
    }
    const int length = format.Finish("FIX.4.0");
    if (length == 0)
        return; // does not fit
    Check(CFixFormat::FrameLength(out, length) == length);
    CFixFormat again;
    Check(again.Parse(out, length) == CFixFormat::ParseResult::Ok);
    for (const Field& f : fields)
        Check(again.GetText(f.tag) == f.value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    int left = static_cast<int>(size);
    CFixEngine engine;
    std::string reply;
    while (left > 0) {
        const int length = CFixFormat::FrameLength(bytes, left);
        Check(length <= left);
        if (length <= 0)
            break;
        CFixFormat format;
        if (format.Parse(bytes, length) == CFixFormat::ParseResult::Ok)
            Rebuild(Fields(format, bytes, length));
        engine.Process(bytes, length, reply);
        Check(reply.empty() || CFixFormat::FrameLength(reply.data(), static_cast<int>(reply.size())) > 0);
        engine.CheckHeartbeat(reply);
        bytes += length;
        left -= length;
    }
    return 0;
}
