#include "client/trading/tradewnd/TradeWndList.h"

#include "client/trading/tradewnd/TradeWnd.h"
#include "records/ISessionScreens.h"
#include "records/RouteCfg.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemOrder.h"
#include "records/itemOrderEvent.h"

std::vector<TradeWnd*>& TradeWndList()
{
    static std::vector<TradeWnd*> list;
    return list;
}

namespace {

// A copy: a form may close while it is told.
template <class Action>
void ForEachForm(Action action)
{
    const std::vector<TradeWnd*> forms = TradeWndList();
    for (TradeWnd* form : forms)
        if (std::find(TradeWndList().begin(), TradeWndList().end(), form) != TradeWndList().end())
            action(*form);
}

} // namespace

void ListenForTradeWindows()
{
    static bool listening = false;
    if (listening)
        return;
    listening = true;
    OrderChanged().Add([](const itemOrder& order, uint32_t mask) {
        for (TradeWnd* form : TradeWndList())
            if (form->OnOrderUpdate(order, mask))
                return;
    });
    OrderEventReceived().Add([](const itemOrderEvent& event) {
        for (TradeWnd* form : TradeWndList())
            if (form->OnOrderEvent(event))
                return;
    });
    AcctLinkChanged().Add([](const itemAcctLink& link, int) { ForEachForm([&](TradeWnd& form) { form.OnAcctLinkChange(link); }); });
    // A link names its account only once the account is there: an account that arrives
    // after its links (or opens or closes) puts them to the forms again.
    AccountChanged().Add([](const itemAccount& account, uint32_t) {
        for (const itemAcctLink* link : GetAccountLinks(account.main.id))
            ForEachForm([&](TradeWnd& form) { form.OnAcctLinkChange(*link); });
    });
    AcctLinksCleared().Add([] { ForEachForm([](TradeWnd& form) { form.ClearAccountBox(); }); });
    DownloadCompleted().Add([] { ForEachForm([](TradeWnd& form) { form.SettleAccounts(); }); });
    AcctTraderOrderSwitched().Add([] { ForEachForm([](TradeWnd& form) { form.RefillAccounts(); }); });
    RouteFilesLoaded().Add([](int) { ForEachForm([](TradeWnd& form) { form.RefreshRoutes(); }); });
}
