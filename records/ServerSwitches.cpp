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

int ReadServerSwitch(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    const int kind = reader.GetByte();
    // Kinds 1 and 4 are for the loss-control window; without it they are dropped.
    if (kind != 6 && kind != 8)
        return 1;
    const int value = reader.GetByte();
    if (reader.Failed()) {
        g_OrderServer.DropPacket(packet, "server switch cut short");
        return 1;
    }
    (kind == 6 ? g_FlatOutSwitch : g_StopOutSwitch) = value == 1 ? 1 : 0;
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
    if (reader.Failed() || length == 0 || length - 1 > reader.GetRemaining()) {
        g_OrderServer.DropPacket(packet, "server text cut short");
        return 1;
    }
    // A buffer of n bytes holds at most n - 1 characters, up to the first zero.
    std::string text(length - 1, '\0');
    reader.GetBytes(text.data(), static_cast<uint16_t>(text.size()));
    text.resize(std::strlen(text.c_str()));
    ServerText() = text;
    return 1;
}
