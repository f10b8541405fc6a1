// The trade manager's actions: Cancel Trades and the Trade Modify dialog. Each trade is
// looked up again by its id when it is handled, and a refusal of one row does not stop
// the others.
#include "client/backoffice/trades/viewAdmTrades.h"

#include "client/backoffice/trades/dlgAdmTradeModify.h"
#include "client/managers/grids/RefusedRows.h"
#include "client/managers/trade/OrderCommands.h"
#include "core/IUserNotify.h"
#include "records/itemTrade.h"
#include "records/itemTrader.h"

namespace {

std::string TradeCountText(const char* format, int value)
{
    return QString::asprintf(format, value).toStdString();
}

// Cancel Trades: administrators, not a "Mgr View Only" one.
bool MayCancelTrades()
{
    return CurrentTrader.IsAdmin() && !CurrentTrader.IsMgrViewOnly();
}

} // namespace

void viewAdmTrades::OnCancelTrades()
{
    if (!MayCancelTrades())
        return;
    const std::vector<uint32_t> ids = RowIds(SelectedRows());
    if (ids.empty()) {
        ShowMessage("Please select one row or multiple rows for canceling");
        return;
    }
    const std::string question = ids.size() == 1
                                     ? std::string("Cancel this trade?")
                                     : TradeCountText("%d trades will be canceled. Continue?", int(ids.size()));
    if (ShowMessage(question, PromptButtons::OkCancel) != PromptAnswer::Ok)
        return;
    if (!ordercommands::OrderLinkUp())
        return;
    // Each row is judged by itself; the run sends every open one, a batch per turn of
    // the event loop, and names the others once, after the first batch is out.
    std::vector<uint32_t> open, missing, canceled;
    for (uint32_t id : ids) {
        const itemTrade* trade = FindTrade(id);
        (!trade ? missing : trade->IsOpen() ? open : canceled).push_back(id);
    }
    RunBatched(std::move(open), [](uint32_t id) {
        // Looked up again when its turn comes: a trade canceled meanwhile is left.
        const itemTrade* trade = FindTrade(id);
        if (trade && trade->IsOpen()) {
            // The stored trade changes when the server's answer comes back.
            itemTrade canceled = *trade;
            canceled.SendCancel();
        }
    });
    RefusedRows refused;
    refused.Add("Can't find this trade (%d)!", "Can't find %d trades (%s)!", missing);
    refused.Add("this trade(%d) is canceled ready.", "%d trades are canceled already (%s).", canceled);
    refused.Show();
}

void viewAdmTrades::OnNewTrade()
{
    if (CurrentTrader.IsAdmin())
        OpenTradeDialog(itemTrade());
}

void viewAdmTrades::OnRowDoubleClick(int row)
{
    if (!CurrentTrader.IsAdmin())
        return;
    const itemTrade* trade = row >= 1 && row < Grid()->GetRowCount() ? FindTrade(RowId(row)) : nullptr;
    OpenTradeDialog(trade ? *trade : itemTrade());
}

void viewAdmTrades::OpenTradeDialog(const itemTrade& loaded)
{
    dlgAdmTradeModify dialog(loaded, this);
    dialog.exec();
}
