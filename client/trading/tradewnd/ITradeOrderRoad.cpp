/*
 * Holds the current order road and starts with one that sends nothing and only reports on the
 * window's status line.
 */
#include "client/trading/tradewnd/ITradeOrderRoad.h"

#include "client/trading/tradewnd/TradeWnd.h"
#include "core/Globalization.h"

namespace {

class NoOrderRoad final : public ITradeOrderRoad
{
public:
    void PlaceOrder(TradeWnd& window, int) override
    {
        window.ShowStatus(QString::fromStdString(GetLangTextDef("order_not_ready", "Order entry is not available yet.")));
    }
};

NoOrderRoad g_noRoad;
ITradeOrderRoad* g_road = &g_noRoad;

} // namespace

ITradeOrderRoad& GetTradeOrderRoad()
{
    return *g_road;
}

void SetTradeOrderRoad(ITradeOrderRoad* road)
{
    // The road is not owned; null restores the default, so GetTradeOrderRoad can always
    // dereference.
    g_road = road ? road : &g_noRoad;
}
