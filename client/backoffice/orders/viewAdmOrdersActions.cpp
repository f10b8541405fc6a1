// The order manager's actions: cancel, manual close, cancel/replace and the range
// commands. Every order is looked up again by its id when its row is handled, and a
// refusal of one row does not stop the others.
#include "client/backoffice/orders/viewAdmOrders.h"

#include "client/backoffice/orders/AdmOrderFilter.h"
#include "client/managers/grids/RefusedRows.h"
#include "client/managers/trade/CancelReplace.h"
#include "client/trading/dialogs/dlgOrderModifyRange.h"
#include "core/IUserNotify.h"
#include "records/itemOrder.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrl.h"

namespace {

std::string Text(const char* format, int value)
{
    return QString::asprintf(format, value).toStdString();
}

constexpr const char* kCheckMarketCenter =
    "Please check order status with market center first! Do you want to proceed with closing this order?";
constexpr const char* kNotRange = "This is not a Range Order.";

} // namespace

int viewAdmOrders::AskCancelGtc(int count) const
{
    if (count == 0)
        return 0;
    const std::string question =
        Text("%d GTC Orders, Are you going to cancel GTC order (Yes), Or save/cancel on Order Server side(No)?", count);
    return ShowMessage(question, PromptButtons::YesNo) == PromptAnswer::Yes ? 1 : 0;
}

viewAdmOrders::RowJudgement viewAdmOrders::JudgeRows(const std::vector<uint32_t>& ids) const
{
    RowJudgement judged;
    std::vector<uint32_t> active;
    int gtc = 0;
    for (uint32_t id : ids) {
        const itemOrder* order = FindOrder(id);
        if (!order) {
            judged.missing.push_back(id);
        } else if (!IsActiveOrder(*order)) {
            judged.inactive.push_back(id);
        } else {
            active.push_back(id);
            gtc += IsGtcOrder(*order) ? 1 : 0;
        }
    }
    const bool withGtc = AskCancelGtc(gtc) == 1;
    // The question ran the event loop: each order is looked up again.
    for (uint32_t id : active) {
        const itemOrder* order = FindOrder(id);
        if (!order || !IsActiveOrder(*order))
            judged.inactive.push_back(id);
        else if (IsGtcOrder(*order) && !withGtc)
            judged.gtcKept.push_back(id);
        else
            judged.send.push_back(id);
    }
    return judged;
}

void viewAdmOrders::OnCancelOrders()
{
    if (ViewOnly())
        return;
    const std::vector<uint32_t> ids = RowIds(SelectedRows());
    if (ids.empty()) {
        ShowMessage("Please select one row or multiple rows for canceling");
        return;
    }
    const std::string question = ids.size() == 1 ? std::string("Cancel this order?")
                                                 : Text("%d orders will be canceled. Continue?", int(ids.size()));
    if (ShowMessage(question, PromptButtons::OkCancel) != PromptAnswer::Ok)
        return;
    // Each row is judged by itself; the run sends every active one and names the others
    // once, after the first batch is out.
    const RowJudgement judged = JudgeRows(ids);
    SendToActive(judged.send, [](const itemOrder& order) { order.SendCancel(0); });
    RefusedRows refused;
    refused.Add("Can't find this order (%d)!", "Can't find %d orders (%s)!", judged.missing);
    refused.Add("This order (%d) is not active!", "%d orders are not active (%s)!", judged.inactive);
    refused.Add("GTC order (%d) cann't be canceled here.", "%d GTC orders can't be canceled here (%s).",
                judged.gtcKept);
    refused.Show();
}

void viewAdmOrders::OnCancelAll()
{
    if (ViewOnly())
        return;
    if (ShowMessage("Cancel All Open Order!!,Are you sure?", PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    ForActiveRows([](const itemOrder& order) { order.SendCancel(0); });
}

void viewAdmOrders::ForActiveRows(void (*act)(const itemOrder&))
{
    // The grid's active orders, one GTC question for those of them that are GTC.
    SendToActive(JudgeRows(RowIds()).send, act);
}

void viewAdmOrders::SendToActive(std::vector<uint32_t> ids, void (*act)(const itemOrder&))
{
    // A batch per turn of the event loop; each order is looked up again when its turn
    // comes, and one that closed meanwhile is left.
    RunBatched(std::move(ids), [act](uint32_t id) {
        const itemOrder* order = FindOrder(id);
        if (order && IsActiveOrder(*order))
            act(*order);
    });
}

void viewAdmOrders::OnCloseOrder()
{
    const int row = FocusRow();
    if (row < 0 || ViewOnly())
        return;
    if (!CurrentTrader.IsAdmin()) {
        ShowMessage("Only Admin can close Trade!");
        return;
    }
    const uint32_t id = RowId(row);
    const itemOrder* order = FindOrder(id);
    if (!order) {
        ShowMessage("Can't find this order!");
        return;
    }
    if (!IsActiveOrder(*order)) {
        ShowMessage("this order is not active!");
        return;
    }
    if (IsGtcOrder(*order) && !AskCancelGtc(1))
        return;
    if (ShowMessage(kCheckMarketCenter, PromptButtons::OkCancel) != PromptAnswer::Ok)
        return;
    order = FindOrder(id);
    if (!order)
        return;
    if (order->rangeKind & itemOrder::kRangeImplement)
        order->SendCancelRange();
    order->SendManualClose();
}

void viewAdmOrders::OnCloseAll()
{
    if (ViewOnly() || !CurrentTrader.IsAdmin())
        return;
    if (ShowMessage("Please check order status with market center first! Do you want to proceed with closing all "
                    "open orders?",
                    PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    ForActiveRows([](const itemOrder& order) { order.SendManualClose(); });
}

void viewAdmOrders::OnCloseAddTrade()
{
    if (ViewOnly() || !CurrentTrader.IsAdmin())
        return;
    if (const itemOrder* order = FocusOrder())
        OpenDetails(order->orderid);
}

void viewAdmOrders::OnCancelReplace()
{
    if (ViewOnly())
        return;
    if (const itemOrder* order = FocusOrder())
        RunCancelReplace(this, order);
}

void viewAdmOrders::OnCancelRange()
{
    if (ViewOnly())
        return;
    const itemOrder* order = FocusOrder();
    if (!order)
        return;
    if (!(order->rangeKind & itemOrder::kRangeImplement)) {
        ShowMessage(kNotRange);
        return;
    }
    // While the order link is down the request is dropped without a word.
    order->SendCancelRange();
}

void viewAdmOrders::OnModifyRange()
{
    if (ViewOnly())
        return;
    const itemOrder* order = FocusOrder();
    if (!order)
        return;
    if (!(order->rangeKind & itemOrder::kRangeImplement)) {
        ShowMessage(kNotRange);
        return;
    }
    const uint32_t id = order->orderid;
    dlgOrderModifyRange dialog(this);
    dialog.SetOrder(order);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog ran the event loop: the order is looked up again.
    if (const itemOrder* now = FindOrder(id))
        now->SendModifyRange(dialog.NewHigh(), dialog.NewLow());
}
