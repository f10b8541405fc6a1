/*
 * Decodes the order server's firm-wide reports and its text, and builds the requests that go the
 * other way. The reader of message 21 branches on the kind byte: figures are only passed on to
 * listeners, while the two switches are also kept in globals. A packet that ends too early is
 * handed to DropPacket and changes no state. The builders only fill the caller's buffer; sending
 * is left to the caller.
 */
#include "records/ServerSwitches.h"

#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"

#include <cstring>

int g_FlatOutSwitch = 0;
int g_StopOutSwitch = 0;

Notifier<int, int>& ServerSwitchChanged()
{
    static Notifier<int, int> notifier;
    return notifier;
}

Notifier<double, double>& FirmBuyingPowerReported()
{
    static Notifier<double, double> notifier;
    return notifier;
}

Notifier<uint32_t>& UnrealizedBasisReported()
{
    static Notifier<uint32_t> notifier;
    return notifier;
}

namespace {

// Shared frame of the builders: the code goes first, `fill` adds the body, and Finish gives the
// result.
template <class Fill>
const uint8_t* Build(uint8_t* buffer, uint16_t code, Fill&& fill)
{
    CPkgBuff builder;
    builder.Init(buffer, 0);
    builder.PutShort(code);
    fill(builder);
    return builder.Finish();
}

} // namespace

const uint8_t* BuildServerSwitch(uint8_t* buffer, double value, uint8_t kind)
{
    return Build(buffer, 21, [&](CPkgBuff& b) {
        b.PutByte(kind);
        b.PutDouble(value);
    });
}

const uint8_t* BuildServerSwitchInt(uint8_t* buffer, uint32_t value, uint8_t kind)
{
    return Build(buffer, 21, [&](CPkgBuff& b) {
        b.PutByte(kind);
        // The cast keeps all 32 bits, so 4294967295 travels as -1 and is the same value again once
        // cast back to unsigned.
        b.PutInt(static_cast<int32_t>(value));
    });
}

const uint8_t* BuildLossCtrlSwitch(uint8_t* buffer, uint32_t accountId, uint8_t resetKind)
{
    return Build(buffer, 1106, [&](CPkgBuff& b) {
        b.PutByte(3);
        b.PutInt(static_cast<int32_t>(accountId));
        b.PutByte(resetKind);
    });
}

int ReadServerSwitch(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    const int kind = reader.GetByte();
    if (kind == 1) {
        const double maximum = reader.GetDouble();
        const double used = reader.GetDouble();
        // One check after both reads, so listeners get both figures or neither.
        if (reader.Failed())
            g_OrderServer.DropPacket(packet, "firm buying power cut short");
        else
            FirmBuyingPowerReported()(maximum, used);
        return 1;
    }
    if (kind == 4) {
        const uint32_t basis = static_cast<uint32_t>(reader.GetInt());
        if (reader.Failed())
            g_OrderServer.DropPacket(packet, "unrealized basis cut short");
        else
            UnrealizedBasisReported()(basis);
        return 1;
    }
    if (kind != 6 && kind != 8)
        return 1;
    // Only the byte 1 means on; a 2, for example, is stored and reported as 0.
    const int value = reader.GetByte();
    if (reader.Failed()) {
        g_OrderServer.DropPacket(packet, "server switch cut short");
        return 1;
    }
    (kind == 6 ? g_FlatOutSwitch : g_StopOutSwitch) = value == 1 ? 1 : 0;
    // Called after the global is set, so a listener that reads it sees the new state. It is called
    // for repeated reports of the same value too.
    ServerSwitchChanged()(kind, value == 1 ? 1 : 0);
    return 1;
}

std::string& ServerText()
{
    static std::string text;
    return text;
}

int ReadServerText(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    reader.GetByte();
    const uint32_t length = static_cast<uint32_t>(reader.GetInt());
    // A length of 6 needs 5 more bytes in the packet. Zero is refused because length - 1 would
    // wrap around in unsigned arithmetic.
    if (reader.Failed() || length == 0 || length - 1 > reader.GetRemaining()) {
        g_OrderServer.DropPacket(packet, "server text cut short");
        return 1;
    }
    // A buffer of n bytes holds at most n - 1 characters, up to the first zero.
    std::string text(length - 1, '\0');
    reader.GetBytes(text.data(), static_cast<uint16_t>(text.size()));
    // Cuts at the first zero: the five bytes A, B, 0, C, D leave "AB".
    text.resize(std::strlen(text.c_str()));
    ServerText() = text;
    return 1;
}
