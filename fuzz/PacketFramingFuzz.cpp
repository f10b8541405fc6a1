// Framing of a received byte stream and the readers of the packets in it: the stream
// arrives in reads of a size the input chooses, and each packet is read as a sequence
// of fields the input chooses. Readers must stay inside their packet whatever it says.
#include "net/codec/CEncryptHelper.h"
#include "net/codec/CPkgBuff.h"
#include "net/codec/PkgBlock.h"
#include "fuzz/FuzzChecks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// A quote packet marked as enciphered is unwrapped in place, within its length.
void Unwrap(const uint8_t* packet, uint16_t length)
{
    if (packet[2] <= CEncryptHelper::kQuoteEncipheredCode)
        return;
    uint8_t copy[PkgBlock::kDataSize];
    std::memcpy(copy, packet, length);
    if (CEncryptHelper::Instance().DecryptQuotePacket(copy) == 1)
        Check(length >= 4 && copy[2] == packet[3] && std::memcmp(copy + 2, packet + 3, length - 3u) == 0);
}

void ReadFields(const uint8_t* packet)
{
    const uint16_t length = static_cast<uint16_t>(packet[0] | packet[1] << 8);
    if (length < 3)
        return;
    Unwrap(packet, length);
    CPkgBuff reader;
    reader.Attach(packet, 3);
    double base = 0.0;
    char text[20];
    uint8_t raw[64];
    while (!reader.Failed() && reader.GetRemaining() > 0) {
        const uint16_t before = reader.GetRemaining();
        switch (reader.GetByte() % 10) {
        case 0: reader.GetString(); break;
        case 1: reader.GetStringBuf(text, sizeof text); Check(std::memchr(text, 0, sizeof text) != nullptr); break;
        case 2: reader.GetRelPrice(base); break;
        case 3: reader.GetCompactQty(); break;
        case 4: reader.GetRelInt(1000); break;
        case 5: reader.GetRelIntWide(-5); break;
        case 6: reader.GetShort(); break;
        case 7: reader.GetInt(); break;
        case 8: reader.GetDouble(); break;
        case 9: reader.GetBytes(raw, static_cast<uint16_t>(before % sizeof raw)); break;
        }
        Check(reader.GetRemaining() < before);
    }
    if (reader.Failed())
        Check(reader.GetRemaining() == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SilentNotify silent;
    static const bool ready = [] {
        InitPkgBlockPool(400);
        SetUserNotify(&silent);
        return true;
    }();
    (void)ready;
    if (size < 1)
        return 0;
    const size_t chunk = static_cast<size_t>(data[0]) * 8 + 1;
    ++data;
    --size;

    PkgBlock* block = AllocPkgBlock();
    for (size_t offset = 0; offset < size;) {
        const size_t room = PkgBlock::kDataSize - block->writeOffset;
        const size_t count = std::min({chunk, room, size - offset});
        Check(count > 0);
        std::memcpy(block->data + block->writeOffset, data + offset, count);
        block->writeOffset = static_cast<uint16_t>(block->writeOffset + count);
        offset += count;
        bool overlong = false;
        while (const uint8_t* packet = block->NextPacket(&overlong))
            ReadFields(packet);
        if (overlong)
            break; // the connection drops here
        block->Compact();
        Check(block->readOffset == 0 && block->writeOffset < PkgBlock::kDataSize);
    }
    FreePkgBlock(block);
    return 0;
}
