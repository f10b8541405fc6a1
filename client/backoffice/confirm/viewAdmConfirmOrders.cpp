/*
 * Keeps a grid of waiting orders in step with the order store and sends the confirm, cancel and
 * route requests for the row that has the focus. Rows are known by order id, and the order itself
 * is looked up again whenever it is needed. Order changes rewrite the cells whose mask bits are
 * set, while order events remove the row or put a status word in its first column. Both arrive
 * through listeners that live as long as the view.
 */
#include "client/backoffice/confirm/viewAdmConfirmOrders.h"

#include "client/backoffice/confirm/ConfirmOrderColumns.h"
#include "client/backoffice/confirm/dlgChangeRoute.h"
#include "client/managers/trade/OrderRowTexts.h"
#include "core/IUserNotify.h"
#include "core/text/strfuncs.h"
#include "core/time/TimeHelper.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemOrder.h"
#include "records/itemOrderEvent.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

// File-local helpers in a namespace of their own: unity batches put other screens' beside them.
namespace confirmview {
namespace {

using namespace confirmorders;

constexpr COLORREF kBuyColour = RGB(0, 0, 128);
constexpr COLORREF kSellColour = RGB(128, 0, 0);

AdminManagerView::AdminTraits AdminTraitsOfConfirm()
{
    AdminManagerView::AdminTraits a;
    a.statistic = false;
    a.exportCsv = false;
    a.numericColumns = {kSide, kQty};
    return a;
}

template <size_t N>
QString FieldText(const char (&text)[N])
{
    // The view brings its own length, so the text is built from that length and not from a search
    // for a terminating zero.
    const std::string_view view = TextOf(text);
    return QString::fromLatin1(view.data(), static_cast<qsizetype>(view.size()));
}

QString SideText(const itemOrder& order)
{
    if (order.IsBuy())
        return order.IsShort() ? QStringLiteral("BC") : QStringLiteral("B");
    return order.IsShort() ? QStringLiteral("SS") : QStringLiteral("S");
}

// WriteCells, RowTextsOf and RankForFit all take their texts from here, so a column is fitted to
// the same text that is written into it. They start at column 1; the id column is left to the code
// that handles the row itself and to OnOrderEvent.
QString CellText(const itemOrder& order, int column)
{
    switch (column) {
    case kId:
        return QString::number(order.orderid);
    case kTime:
        return QString::fromStdString(GetMarketTimer().FormatTime(order.c_date));
    case kBranch:
        return QString::fromStdString(GetBranchText(order.brid, true));
    case kTrader: {
        // A trader the store does not know is shown by the number of its id instead of the login.
        const itemTrader* trader = FindTrader(order.trid);
        return trader ? FieldText(trader->login) : QString::number(order.trid);
    }
    case kSymbol:
        return FieldText(order.secsym);
    case kSide:
        return SideText(order);
    case kQty:
        return QString::number(order.qty);
    case kPrice:
        return QString::fromStdString(FormatNumber(order.price));
    case kType:
        return ordertab::TypeText(order);
    case kRoute:
        return FieldText(order.route);
    case kBroker:
        return FieldText(order.bkrsym);
    case kTif:
        return QString::fromStdString(order.GetTIFText());
    case kAccount: {
        std::string name;
        GetAccountNameText(order.accid, name);
        return QString::fromStdString(name);
    }
    default:
        return {};
    }
}

bool IsAdmin()
{
    return CurrentTrader.IsAdmin();
}

} // namespace
} // namespace confirmview

viewAdmConfirmOrders::viewAdmConfirmOrders(QWidget* parent)
    : AdminManagerView(BackOfficeTraits(false), confirmview::AdminTraitsOfConfirm(), parent)
{
    setObjectName(QStringLiteral("viewAdmConfirmOrders"));
    // The listener is live from construction on, so an order message that comes before set-up, or
    // after the frame has switched receiving off, is dropped here. The event listener below
    // follows the same rule.
    m_orderListener = {OrderChanged(), [this](const itemOrder& order, uint32_t mask) {
                           if (IsSetUp() && IsReceiving())
                               OnOrderUpdate(order, mask);
                       }};
    m_eventListener = {OrderEventReceived(), [this](const itemOrderEvent& event) {
                           if (IsSetUp() && IsReceiving())
                               OnOrderEvent(event);
                       }};
}

viewAdmConfirmOrders::~viewAdmConfirmOrders() = default;

void viewAdmConfirmOrders::SetUpColumns(CGridCtrl& grid)
{
    SetHeaderRow(grid, confirmorders::kCount, [](int col) { return confirmorders::kColumns[col].title; });
}

void viewAdmConfirmOrders::BuildPanel()
{
    QWidget* panel = PanelWidget();
    ManagerFilterPanel& fields = FilterPanel();
    AddField("Catagory", fields.MakeRealTrainingCombo(panel));
    AddField("Broker", fields.MakeBranchCombo(panel, false));
    AddField("Route", fields.MakeRouteCombo(panel, {"", "SMTG", "DOT", "", "ISLD", "ARCA", "REDI", "BRUT", "HRZG",
                                                    "NITE", "", "KEP", "OPRA"}));
    AddField("Symbol", fields.MakeSymbolEdit(panel));
    AddField("Trader", fields.MakeTraderEdit(panel));
    AddField("Acct#", fields.MakeAccountEdit(panel));

    const struct
    {
        int id;
        const char* caption;
        void (viewAdmConfirmOrders::*run)();
    } actions[] = {
        {kConfirm, "Confirm", &viewAdmConfirmOrders::OnConfirm},
        {kClose, "Close", &viewAdmConfirmOrders::OnCloseOrder},
        {kChangeRoute, "Change Route", &viewAdmConfirmOrders::OnChangeRoute},
    };
    for (const auto& action : actions) {
        QPushButton* button = AddButton(action.id, action.caption);
        // The member pointer is copied into the lambda, because the local table it comes from is
        // gone when BuildPanel returns.
        connect(button, &QPushButton::clicked, this, [this, run = action.run] { (this->*run)(); });
    }
}

void viewAdmConfirmOrders::OnSetUp()
{
    // Change Route stays enabled for these users. All three handlers check for an administrator
    // themselves, so a disabled button is not the only barrier.
    if (CurrentTrader.IsTrader() || CurrentTrader.IsMgrViewOnly())
        for (int id : {kClose, kConfirm})
            DisableByRights(Button(id));
    AdminManagerView::OnSetUp();
    OnFilter();
}

// --- rows ---

bool viewAdmConfirmOrders::Listed(const itemOrder& order) const
{
    // The order has to be both waiting and active before the filter is asked at all; then
    // training, trader, account, branch, symbol and route must all match.
    const ManagerFilter& f = Filter();
    return order.IsConfirming() && order.IsActive() &&
           f.MatchesTraining(order.IsTraining()) && ManagerFilter::Matches(f.trader, order.trid) &&
           ManagerFilter::Matches(f.account, order.accid) && ManagerFilter::Matches(f.branch, order.brid) &&
           ManagerFilter::Matches(f.symbol, TextOf(order.secsym)) && ManagerFilter::Matches(f.route, TextOf(order.route));
}

std::vector<uint32_t> viewAdmConfirmOrders::FilteredIds() const
{
    std::vector<uint32_t> ids;
    // Only the ids are kept. WriteCells and the other row methods find the order again by its id,
    // so no pointer into the store outlives this call.
    ForEachOrder([&](itemOrder& order) {
        if (Listed(order))
            ids.push_back(order.orderid);
    });
    return ids;
}

bool viewAdmConfirmOrders::Passes(uint32_t id) const
{
    // An id the store no longer holds fails in the same way as an order the filter rejects.
    const itemOrder* order = FindOrder(id);
    return order && Listed(*order);
}

void viewAdmConfirmOrders::OnOrderUpdate(const itemOrder& order, uint32_t mask)
{
    // An order that stopped waiting keeps its row until its event or the next Filter.
    if (!order.IsConfirming() || !order.IsActive())
        return;
    UpdateRecord(order.orderid, mask);
}

void viewAdmConfirmOrders::WriteCells(int row, uint32_t id, uint32_t mask)
{
    const itemOrder* order = FindOrder(id);
    CGridCtrl* grid = Grid();
    if (!order || !grid)
        return;
    // Column 0 is left out, which keeps a status word written by OnOrderEvent in place through
    // later updates. B/S and L/M share one bit, so a mask of kBitStatus alone rewrites both cells.
    for (int col = 1; col < confirmorders::kCount; ++col)
        if (mask & confirmorders::kColumns[col].bit)
            grid->SetItemText(row, col, confirmview::CellText(*order, col));
    // The colour depends on the side only, so it is set again just when the bit of the side column
    // is in the mask. It covers the whole row, column 0 included.
    if (mask & confirmorders::kColumns[confirmorders::kSide].bit) {
        const COLORREF colour = order->IsBuy() ? confirmview::kBuyColour : confirmview::kSellColour;
        for (int col = 0; col < confirmorders::kCount; ++col)
            grid->SetItemFgColour(row, col, colour);
    }
}

bool viewAdmConfirmOrders::RowTextsOf(uint32_t id, QStringList& texts) const
{
    const itemOrder* order = FindOrder(id);
    if (!order)
        return false;
    // The texts are assigned by index, so the caller's list must already have an entry for each
    // column. Entry 0 stays as the caller left it.
    for (int col = 1; col < confirmorders::kCount; ++col)
        texts[col] = confirmview::CellText(*order, col);
    return true;
}

// Fit ranks a waiting row by the texts WriteCells would write, making no cell.
bool viewAdmConfirmOrders::RankForFit(CGridCtrl::ColumnFit& fit, int row, uint32_t id) const
{
    const itemOrder* order = FindOrder(id);
    if (!order)
        return false;
    for (int col = 1; col < confirmorders::kCount; ++col)
        fit.RankRow(row, col, confirmview::CellText(*order, col));
    return true;
}

void viewAdmConfirmOrders::OnOrderEvent(const itemOrderEvent& event)
{
    const itemOrder* order = FindOrder(event.orderid);
    // Events of an order that is unknown or no longer active leave the grid as it is.
    if (!order || !order->IsActive())
        return;
    // The order may be in the store without being listed, for example because the filter left it
    // out. Past this check a row exists, so the grid is used without a null test.
    const int row = RowOf(event.orderid);
    if (row < 0)
        return;
    CGridCtrl* grid = Grid();
    switch (event.GetCode()) {
    case kConfirmed:
        // This returns instead of going on to the redraw below: once the row is removed, its
        // number no longer stands for this order.
        RemoveRecordRow(event.orderid);
        return;
    case kConfirmRejected:
        // The status word replaces what column 0 showed, and the row stays listed so that the
        // order can be handled again.
        grid->SetItemText(row, confirmorders::kId, QStringLiteral("ConfirmRej"));
        break;
    case kModified:
        grid->SetItemText(row, confirmorders::kId, QStringLiteral("Modified"));
        // The route is the field this screen can change, so its cell is written again from the
        // store's order.
        grid->SetItemText(row, confirmorders::kRoute, confirmview::FieldText(order->route));
        break;
    case kModifyRejected:
        grid->SetItemText(row, confirmorders::kId, QStringLiteral("ModifyRej"));
        break;
    // Other codes change no cell, so the redraw is skipped as well.
    default:
        return;
    }
    grid->RedrawRow(row);
}

// --- actions ---

itemOrder* viewAdmConfirmOrders::FocusOrder()
{
    const int row = FocusRow();
    if (row < 0)
        return nullptr;
    itemOrder* order = FindOrder(RowId(row));
    if (!order)
        ShowMessage(QString::asprintf("Cannot find this order(%u)!", RowId(row)).toStdString());
    return order;
}

void viewAdmConfirmOrders::OnConfirm()
{
    // The right is checked in the method itself, because the Confirm button is not its only
    // caller: OnChangeRoute can end here too.
    if (!confirmview::IsAdmin()) {
        ShowMessage("Only Admin can CONFIRM this order!");
        return;
    }
    if (const itemOrder* order = FocusOrder())
        order->SendConfirm();
}

void viewAdmConfirmOrders::OnCloseOrder()
{
    if (!confirmview::IsAdmin()) {
        ShowMessage("Only Admin can cancel/close this order!");
        return;
    }
    const itemOrder* order = FocusOrder();
    if (!order)
        return;
    // The id is copied while the pointer still holds. After the question only the id is used, both
    // to find the order and to remove the row.
    const uint32_t id = order->orderid;
    const int row = RowOf(id);
    // Side and price are taken from the cells, so the user is asked about what the row shows.
    // Order 42 with side B, symbol ABC, quantity 100, price cell 25.5 and route ARCA reads "Close
    // this order 42, B ABC 100 @25.5 ARCA?".
    const QString question = QString::asprintf(
        "Close this order %u, %s %s %u @%s %s?", id, qUtf8Printable(Grid()->GetItemText(row, confirmorders::kSide)),
        qUtf8Printable(confirmview::FieldText(order->secsym)), static_cast<unsigned>(order->qty),
        qUtf8Printable(Grid()->GetItemText(row, confirmorders::kPrice)), qUtf8Printable(confirmview::FieldText(order->route)));
    if (ShowMessage(question.toStdString(), PromptButtons::OkCancel) != PromptAnswer::Ok)
        return;
    // The question ran the event loop: the order is looked up again.
    if (const itemOrder* still = FindOrder(id))
        still->SendCancel(0);
    // The row goes at once, without waiting for an event, and also when the order left the store
    // while the question was open.
    RemoveRecordRow(id);
}

void viewAdmConfirmOrders::OnChangeRoute()
{
    if (!confirmview::IsAdmin()) {
        ShowMessage("Only Admin can cancel/close this order!");
        return;
    }
    const itemOrder* order = FocusOrder();
    if (!order)
        return;
    const uint32_t id = order->orderid;
    dlgChangeRoute dialog(confirmview::FieldText(order->route), dlgChangeRoute::FirmRoutes(order->IsOption()), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog ran its own event loop, so the pointer from before it may be stale and the order
    // is looked up again by id.
    itemOrder* changed = FindOrder(id);
    if (!changed)
        return;
    // Picking the route the order already has sends no request. Otherwise the store's own order
    // gets the new route first, because SendChangeRoute is called on that order and takes no route
    // of its own.
    if (dialog.Route() != TextOf(changed->route)) {
        CopyText(changed->route, dialog.Route());
        changed->SendChangeRoute();
    }
    if (dialog.Confirm())
        OnConfirm();
}

void viewAdmConfirmOrders::OnRowDoubleClick(int)
{
    // The action works on the focus row, so the row number of the double click is not passed on.
    OnChangeRoute();
}
