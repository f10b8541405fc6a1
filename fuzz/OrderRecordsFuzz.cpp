// The order-flow readers on arbitrary bodies: orders, acknowledgements, events,
// trades, tickets, positions and the history reports' records. The input is a run of (reader byte, u16 body length, body)
// messages after the logged-in user's id byte. Afterwards every kept record must be
// found again under its key, keep its texts terminated and give its texts, and the
// session reset frees it all.
#include "core/ClientConfig.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/OrderMessageRun.h"
#include "net/order/CSocketOrderServer.h"
#include "records/HistoryReports.h"
#include "records/RecordLayer.h"
#include "records/StatusText.h"
#include "records/itemOrder.h"
#include "records/itemPosition.h"
#include "records/itemTicket.h"
#include "records/itemTrade.h"
#include "records/itemTrader.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint16_t kCodes[] = {1002, 1020, 1021, 1023, 1024, 1022, 1102};

// Open history reports: what they are handed has its texts terminated.
struct CheckingOrderReport : IOrderHistoryReport
{
    void Add(const itemOrder& o) override { Terminated(o.secsym), Terminated(o.route); }
    void AddExecution(const itemTicket& t) override { Terminated(t.secsym); }
    void End(uint32_t) override {}
};
template <class Record>
struct CheckingReport : IHistoryReport<Record>
{
    void Add(const Record& r) override { Terminated(r.secsym); }
    void End(uint32_t) override {}
};
struct CheckingPositionReport : IHistoryReport<itemHisPosition>
{
    void Add(const itemHisPosition& p) override { Terminated(p.position.secsym); }
    void End(uint32_t) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SilentNotify silent;
    static const bool ready = [] {
        SetUserNotify(&silent);
        InstallRecordLayer();
        static CheckingOrderReport orders;
        static CheckingPositionReport positions;
        static CheckingReport<itemTicket> tickets;
        static CheckingReport<itemTrade> trades;
        HistoryReportSlots& slots = GetHistoryReportSlots();
        slots.orders = &orders;
        slots.positions = &positions;
        slots.tickets = &tickets;
        slots.trades = &trades;
        return true;
    }();
    (void)ready;
    if (size < 1)
        return 0;
    CurrentTrader = itemTrader();
    CurrentTrader.id = data[0];

    DispatchOrderMessages(data + 1, size - 1, kCodes);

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
            // Listed under its symbol, beside trades of that symbol only.
            bool indexed = false;
            ForEachTradeOfSymbol(t->secsym, [&](itemTrade& other) {
                indexed = indexed || &other == t;
                Check(TextOf(other.secsym) == TextOf(t->secsym));
            });
            Check(indexed);
        }
    }
    for (int id = 0; id < 256; ++id) {
        if (itemTicket* t = FindTicket(static_cast<uint32_t>(id))) {
            Terminated(t->secsym);
            Terminated(t->serverText);
            Check(t->HasLiquidity() || t->liquidity == 0);
            bool indexed = false;
            ForEachTicketOfSymbol(t->secsym, [&](itemTicket& other) {
                indexed = indexed || &other == t;
                Check(TextOf(other.secsym) == TextOf(t->secsym));
            });
            Check(indexed);
        }
    }
    GetClientConfig().ResetSessionData();
    Check(GetOrderCount() == 0 && GetPendingOrderCount() == 0 && GetPositionCount() == 0 && GetTradeCount() == 0 &&
          GetTicketCount() == 0);
    g_OrderServer.Disconnect();
    return 0;
}
