// The order-flow readers on arbitrary bodies: orders, acknowledgements, events,
// trades and positions. The input is a run of (reader byte, u16 body length, body)
// messages after the logged-in user's id byte. Afterwards every kept record must be
// found again under its key, keep its texts terminated and give its texts, and the
// session reset frees it all.
#include "core/ClientConfig.h"
#include "core/IUserNotify.h"
#include "net/order/CSocketOrderServer.h"
#include "records/RecordLayer.h"
#include "records/itemOrder.h"
#include "records/itemPosition.h"
#include "records/itemTrade.h"
#include "records/itemTrader.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class SilentNotify final : public IUserNotify
{
public:
    PromptAnswer Prompt(const std::string&, const std::string&, PromptButtons) override { return PromptAnswer::Ok; }
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

template <size_t N>
void Terminated(const char (&text)[N])
{
    Check(std::memchr(text, 0, N) != nullptr);
}

constexpr uint16_t kCodes[] = {1002, 1020, 1021, 1023, 1024};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SilentNotify silent;
    static const bool ready = [] {
        SetUserNotify(&silent);
        InstallRecordLayer();
        return true;
    }();
    (void)ready;
    if (size < 1)
        return 0;
    CurrentTrader = itemTrader();
    CurrentTrader.id = data[0];

    std::vector<uint8_t> packet;
    for (size_t at = 1; at + 3 <= size;) {
        const uint16_t code = kCodes[data[at] % std::size(kCodes)];
        size_t length = data[at + 1] | data[at + 2] << 8;
        at += 3;
        length = std::min({length, size - at, size_t{2000}});
        packet.assign(4 + length, 0);
        packet[0] = static_cast<uint8_t>(packet.size());
        packet[1] = static_cast<uint8_t>(packet.size() >> 8);
        packet[2] = static_cast<uint8_t>(code);
        packet[3] = static_cast<uint8_t>(code >> 8);
        std::memcpy(packet.data() + 4, data + at, length);
        at += length;
        g_OrderServer.ProcessPackage(packet.data());
    }

    ForEachOrder([](itemOrder& o) {
        Terminated(o.route);
        Terminated(o.bkrsym);
        Terminated(o.conftxt);
        Terminated(o.token);
        Terminated(o.secsym);
        Terminated(o.rrno);
        Check(o.orderid != 0 && FindOrder(o.orderid) == &o);
        o.GetStatusText();
        o.GetTypeCode(true);
        o.GetTIFText();
        o.GetTypeSideText();
        o.IsWorking();
        GetOpenSellShares(o.accid, o.secsym);
        GetOpenBuyShares(o.accid, o.secsym);
    });
    ForEachPosition([](itemPosition& p) {
        Terminated(p.secsym);
        Check(p.accid != 0 && FindPosition(p.accid, p.secsym, p.type) == &p);
        p.GetTypeText();
    });
    for (int id = 0; id < 256; ++id) {
        if (itemTrade* t = FindTrade(static_cast<uint32_t>(id))) {
            Terminated(t->secsym);
            Terminated(t->serverText1);
            Terminated(t->serverText2);
            Terminated(t->serverText3);
            bool indexed = false;
            ForEachTradeOfSymbol(t->secsym, [&](itemTrade& other) { indexed = indexed || &other == t; });
            Check(indexed);
        }
    }
    GetClientConfig().ResetSessionData();
    Check(GetOrderCount() == 0 && GetPendingOrderCount() == 0 && GetPositionCount() == 0 && GetTradeCount() == 0);
    g_OrderServer.Disconnect();
    return 0;
}
