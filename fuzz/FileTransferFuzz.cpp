// File transfer blocks as the order server sends them: an announced length, then
// blocks in any order, of any announced and real size. What is stored never runs past
// the announced length, and a complete file has received exactly that many bytes.
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzProgramDir.h"
#include "net/CFileHelper.h"
#include "net/codec/CPkgBuff.h"

#include <algorithm>
#include <cstdint>
#include <cstring>


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SilentNotify silent;
    SetUserNotify(&silent);
    CFileHelper& file = CFileHelper::Instance();
    size_t at = 0;
    // Records: a command byte, then for a reset a u16 length, for a block a size byte
    // and that many bytes of packet body (block number, block length, bytes).
    while (at < size) {
        const uint8_t command = data[at++];
        if (command & 1) {
            if (size - at < 2)
                break;
            file.Reset(data[at] | data[at + 1] << 8);
            at += 2;
            continue;
        }
        const size_t body = std::min<size_t>(size - at, static_cast<size_t>(command >> 1) * 9);
        uint8_t packet[CPkgBuff::kMaxPacket] = {};
        const size_t length = std::min<size_t>(2 + body, sizeof packet);
        packet[0] = static_cast<uint8_t>(length);
        packet[1] = static_cast<uint8_t>(length >> 8);
        std::memcpy(packet + 2, data + at, length - 2);
        at += body;
        if (length < 3)
            continue;
        CPkgBuff reader;
        reader.Attach(packet, 2);
        const int received = file.GetReceived();
        const int stored = file.AppendBlock(reader);
        FuzzCheck(file.GetReceived() <= std::max(file.GetFileLength(), 0));
        FuzzCheck(stored == 1 || file.GetReceived() == received);
        FuzzCheck(!file.IsComplete() || file.GetReceived() == file.GetFileLength());
    }
    file.Reset(0);
    return 0;
}
