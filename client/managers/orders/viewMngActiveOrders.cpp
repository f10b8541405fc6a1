/*
 * Keeps one grid row per listed order in step with the order records and sends cancel, replace and
 * range requests from those rows. A fill and a live change both end in UpdateOrderRow, which
 * inserts, rewrites or deletes the row according to Passes. Column 0 of a row carries the order
 * id, and the row commands go from the focused row through that id back to the record. Passes and
 * the caption both read m_listMode and m_filter, so a change of either needs UpdateCaption and
 * Refill to bring the screen in line.
 */
#include "client/managers/orders/viewMngActiveOrders.h"

#include "client/managers/grids/BatchedCommand.h"
#include "client/managers/trade/CancelReplace.h"
#include "client/managers/trade/OrderCommands.h"
#include "client/managers/trade/DlgSubtrades.h"
#include "client/managers/trade/OrderRowTexts.h"
#include "core/ClientConfig.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "records/itemOrder.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"

#include <algorithm>
#include <vector>

namespace {


TraderManagerView::Traits OrderTraits()
{
    TraderManagerView::Traits t;
    t.fontOnlyInEnglish = true;
    t.periodMs = 1000;
    t.sortCommands = true;
    t.rowCap = true;
    t.linkedAccounts = true;
    return t;
}

} // namespace

viewMngActiveOrders::viewMngActiveOrders(QWidget* parent)
    : OrderGridView(OrderTraits(), OrderGridSettings("COLBKOD", false), ManagerBeeper("ORDFile", "ORDSwitch"), parent)
{
    setObjectName(QStringLiteral("viewMngActiveOrders"));
    // The lambda holds a bare `this`, so it must not be called once the view is gone. Changes that
    // arrive before the grid is set up, or while the view is not receiving, are dropped here; rows
    // for them come from a later Fill.
    m_orderListener = {OrderChanged(), [this](const itemOrder& order, uint32_t mask) {
                           if (IsReceiving() && IsSetUp())
                               UpdateOrderRow(order, mask, 1);
                       }};
}

viewMngActiveOrders::~viewMngActiveOrders() = default;

void viewMngActiveOrders::LoadSettings()
{
    OrderGridView::LoadSettings();
    UpdateCaption();
}

void viewMngActiveOrders::SetUpColumns(CGridCtrl& grid)
{
    struct Header
    {
        const char* title;
        const char* langKey;
    };
    std::array<Header, activeorders::kCount> headers{};
    for (int col = 0; col < activeorders::kCount; ++col)
        headers[static_cast<size_t>(col)] = {activeorders::Def(col).title, activeorders::Def(col).langKey};
    SetHeaders(grid, headers);
    // The emphasis runs from column 0 to kToken, which is column 14; the range and cover columns
    // after it keep the plain header.
    EmphasiseHeaders(0, activeorders::kLastEmphasised);
}

bool viewMngActiveOrders::Passes(const itemOrder& order) const
{
    // This test holds in both list modes: the filter can only narrow the active and working
    // orders, so an ended order stays out even if the filter matches it.
    if (!order.IsActive() && !order.IsWorking())
        return false;
    // Filter Orders lists only what the filter passes.
    return m_listMode != CommandId(Command::FilterOrders) || m_filter.MatchesOrder(order);
}

// Brings one order's row in line with the record. There are four cases: not shown and not passing
// does nothing, not shown but passing inserts, shown but no longer passing deletes, and shown and
// passing rewrites the changed cells. The beeper sounds only for an insert or a rewrite, never for
// a delete.
int viewMngActiveOrders::UpdateOrderRow(const itemOrder& order, uint32_t mask, int sound)
{
    CGridCtrl* grid = Grid();
    if (!grid || !IsVisibleRecord(order.accid, order.entrid))
        return 1;
    int row = FindOrderRow(order.orderid);
    bool inserted = false;
    if (row < 0) {
        if (!Passes(order))
            return 1;
        // The order id goes in as data of column 0, where FindOrderRow and OrderOfRow look for it;
        // without it the row could be neither updated nor used by a command.
        row = InsertTopRow(QStringLiteral("X"), activeorders::kCancel, order.orderid);
        grid->SetItemText(row, activeorders::kCancel, QStringLiteral("X"));
        grid->SetItemFormat(row, activeorders::kPrice, kRightCellFormat);
        // A new row has no texts yet, so the caller's mask is widened. If an unlisted order came
        // to pass through a change of status alone, the narrow mask would leave its other cells
        // blank.
        mask = kAllBits;
        inserted = true;
    } else if (!Passes(order)) {
        DeleteFoundRow(row);
        grid->Refresh();
        return 1;
    }
    if (sound)
        m_beeper.Play();
    WriteRow(row, order, mask);
    CapRows();
    ShowRowChange(row, inserted);
    return 1;
}

void viewMngActiveOrders::WriteRow(int row, const itemOrder& order, uint32_t mask)
{
    CGridCtrl& grid = *Grid();
    // Starts after kCancel, whose "X" is written once at insertion and does not depend on the
    // order.
    for (int col = activeorders::kStatus; col < activeorders::kCount; ++col) {
        const int source = activeorders::kSource[static_cast<size_t>(col)];
        // The mask is tested against the order-tab column, not the grid column, because the change
        // bits belong to the order-tab numbering that kSource maps to.
        if (!ordertab::Rewrites(source, mask))
            continue;
        grid.SetItemText(row, col, ordertab::CellText(order, source));
        if (activeorders::Def(col).rightAligned)
            grid.SetItemFormat(row, col, kRightCellFormat);
    }
    // The text colour follows the side, but it is set only when the status bit is in the mask; a
    // new row gets it because its mask is kAllBits.
    if (mask & itemOrder::kBitStatus)
        ColourRow(row, order.IsBuy() ? m_settings.buyText : m_settings.sellText, m_settings.back);
}

void viewMngActiveOrders::Fill()
{
    // Ids are collected rather than pointers, and each is looked up again when its row is written.
    // An order that has gone by then is skipped, and UpdateOrderRow repeats the Passes test for
    // one that has changed. Sound 0 keeps a refill silent.
    std::vector<uint32_t> ids;
    ForEachOrder([&](itemOrder& order) {
        if (IsVisibleRecord(order.accid, order.entrid) && Passes(order))
            ids.push_back(order.orderid);
    });
    StartBatchedFill(std::move(ids), [this](uint32_t id) {
        if (const itemOrder* order = FindOrder(id))
            UpdateOrderRow(*order, kAllBits, 0);
    });
}

uint32_t viewMngActiveOrders::AccountOfRow(int row) const
{
    const itemOrder* order = OrderOfRow(row);
    return order ? order->accid : 0;
}

void viewMngActiveOrders::ApplyColours()
{
    CGridCtrl* grid = Grid();
    if (!grid)
        return;
    grid->SetGridBkColor(m_settings.back);
    // Row 0 is the header, so data rows start at 1.
    for (int row = 1; row < grid->GetRowCount(); ++row)
        if (const itemOrder* order = OrderOfRow(row))
            ColourRow(row, order->IsBuy() ? m_settings.buyText : m_settings.sellText, m_settings.back);
    grid->AutoSizeColumns();
    grid->Refresh();
}

void viewMngActiveOrders::UpdateCaption()
{
    const std::string manager = GetLangText("active_mng_order");
    const std::string request = GetLangText("request");
    // Both texts must exist in the current language; if one is missing, the whole caption falls
    // back to English instead of mixing the two.
    const bool translated = !manager.empty() && !request.empty();
    QString text = translated ? QString::fromStdString(manager) : QStringLiteral("Active Order Mng");
    // Only filter mode adds the criteria, and empty ones leave no gap. In English, category kReal
    // with symbol ABC and nothing else set gives "Active Order Mng - Request by Real ABC".
    if (m_listMode == CommandId(Command::FilterOrders)) {
        text += translated ? QStringLiteral(" - ") + QString::fromStdString(request) + QStringLiteral(": ")
                           : QStringLiteral(" - Request by");
        if (m_filter.category == dlgOrderRequestNew::kReal)
            text += QStringLiteral(" Real");
        else if (m_filter.category == dlgOrderRequestNew::kTraining)
            text += QLatin1Char(' ') + QString::fromStdString(GetClientConfig().cfdLabel);
        for (const std::string* part : {&m_filter.status, &m_filter.symbol, &m_filter.route, &m_filter.account})
            if (!part->empty())
                text += QLatin1Char(' ') + QString::fromStdString(*part);
    }
    setWindowTitle(text);
    UpdateCaptionMarker();
}

itemOrder* viewMngActiveOrders::OrderOfRow(int row) const
{
    const CGridCtrl* grid = Grid();
    // Rejects the header, a negative row and a row past the end, so callers can pass a focus or
    // click row unchecked and need only test for null.
    if (!grid || row < 1 || row >= grid->GetRowCount())
        return nullptr;
    return FindOrder(static_cast<uint32_t>(grid->GetItemData(row, activeorders::kCancel)));
}

itemOrder* viewMngActiveOrders::FocusOrder() const
{
    return Grid() ? OrderOfRow(Grid()->GetFocusCell().row) : nullptr;
}

bool viewMngActiveOrders::OrderLinkUp() const
{
    return ordercommands::OrderLinkUp();
}

bool viewMngActiveOrders::OnCommand(int id)
{
    switch (static_cast<Command>(id)) {
    case Command::Cancel:
        OnCancel();
        return true;
    case Command::CancelAll:
        OnCancelAll();
        return true;
    case Command::CancelSymbol:
        OnCancelSymbol();
        return true;
    case Command::CancelReplace:
        OnCancelReplace();
        return true;
    case Command::CancelRange:
        OnCancelRange();
        return true;
    case Command::ModifyRange:
        OnModifyRange();
        return true;
    case Command::ShowDetail:
        OnShowDetail();
        return true;
    case Command::ShowActive:
        // The mode must be set before the other two calls, since the caption and the Passes test
        // in the refill both read it.
        m_listMode = id;
        UpdateCaption();
        Refill();
        return true;
    case Command::FilterOrders:
        OnFilterOrders();
        return true;
    case Command::NewEntryBeeper:
        m_beeper.Edit(this, QStringLiteral("New Entry Beeper"));
        return true;
    }
    // Ids not listed above, such as the sort, config and print entries of the pop-up, are left to
    // the shared view.
    return TraderManagerView::OnCommand(id);
}

std::vector<TraderManagerView::MenuItem> viewMngActiveOrders::ContextMenu(int row) const
{
    std::vector<MenuItem> items = MenuFrom({
        {CommandId(Command::Cancel), "Cancel", "cancel"},
        {CommandId(Command::CancelAll), "CancelAll", "cancel_all"},
        {CommandId(Command::CancelSymbol), "Cancel Secsym", "cancel_symbol"},
        {CommandId(Command::CancelReplace), "Cancel/Replace Order", nullptr},
        {CommandId(Command::CancelRange), "Cancel Range", nullptr},
        {CommandId(Command::ModifyRange), "Modify Range", nullptr},
        {0, nullptr, nullptr},
        {CommandId(TraderManagerView::Command::SortAsc), "Sort Asc", "sort_ascent"},
        {CommandId(TraderManagerView::Command::SortDesc), "Sort Dec", "sort_descent"},
        {CommandId(TraderManagerView::Command::Config), "Config", "config"},
        {CommandId(TraderManagerView::Command::Print), "Print", "print"},
        {CommandId(Command::NewEntryBeeper), "New Entry Beeper", "new_beeper"},
        {0, nullptr, nullptr},
        {CommandId(Command::ShowDetail), "Show Detail", "show_detail"},
        {CommandId(Command::ShowActive), "Show ActiveOrders", "show_active"},
        {CommandId(Command::FilterOrders), "Filter Orders", "request_order"},
    });
    // The greying builds up in steps. Without an order, all cancel and range commands go grey. A
    // working order that is not active loses only Cancel and Cancel/Replace, because CancelAll and
    // Cancel Secsym can still reach other orders. Flat-out and stop orders lose Cancel/Replace,
    // and the range commands need an implement-range order.
    const itemOrder* order = row >= 1 ? OrderOfRow(row) : nullptr;
    if (!order)
        GreyItems(items, {CommandId(Command::Cancel), CommandId(Command::CancelAll), CommandId(Command::CancelSymbol),
                          CommandId(Command::CancelReplace)});
    else if (!order->IsActive())
        GreyItems(items, {CommandId(Command::Cancel), CommandId(Command::CancelReplace)});
    if (order && ((order->status & itemOrder::kFlatOut) || order->IsStop()))
        GreyItems(items, {CommandId(Command::CancelReplace)});
    if (!order || !order->IsImplementRange())
        GreyItems(items, {CommandId(Command::CancelRange), CommandId(Command::ModifyRange)});
    for (MenuItem& item : items)
        item.checked = item.id == m_listMode;
    return items;
}

void viewMngActiveOrders::OnGridNotification(int code, int row, int col)
{
    if (code == NM_CLICK)
        OnClick(row, col);
}

void viewMngActiveOrders::OnClick(int row, int col)
{
    // Only the "X" cell of a data row cancels; a click elsewhere, or on the header, does nothing
    // here.
    if (col != activeorders::kCancel || row < 1)
        return;
    const itemOrder* order = OrderOfRow(row);
    if (order && ordercommands::CancelFromCell(*order))
        ClearSelection();
}

void viewMngActiveOrders::OnCancel()
{
    const itemOrder* order = FocusOrder();
    // The link is tested last, so the disconnect message appears only when there is an active
    // order to cancel.
    if (!order || !order->IsActive() || !OrderLinkUp())
        return;
    order->SendCancel(0);
    ClearSelection();
}

void viewMngActiveOrders::OnCancelAll()
{
    if (!OrderLinkUp())
        return;
    // Every linked account's active orders, also those the row cap keeps off the grid.
    const std::vector<uint32_t> accounts = LinkedAccounts();
    // The ids are gathered before anything is sent, so the walk over the records is finished when
    // the cancels start. binary_search needs the account list in ascending order; in another order
    // it would miss accounts.
    std::vector<uint32_t> ids;
    ForEachOrder([&](itemOrder& order) {
        if (order.IsActive() && std::binary_search(accounts.begin(), accounts.end(), order.accid))
            ids.push_back(order.orderid);
    });
    CancelOpenOrders(std::move(ids));
    ClearSelection();
}

void viewMngActiveOrders::OnCancelSymbol()
{
    const itemOrder* focus = FocusOrder();
    if (!focus || !OrderLinkUp())
        return;
    // The focused order only supplies the symbol and need not be active itself. The copy keeps the
    // symbol independent of that record during the walk.
    const std::string symbol = focus->secsym;
    const std::vector<uint32_t> accounts = LinkedAccounts();
    std::vector<uint32_t> ids;
    ForEachOrder([&](itemOrder& order) {
        if (order.IsActive() && symbol == order.secsym &&
            std::binary_search(accounts.begin(), accounts.end(), order.accid))
            ids.push_back(order.orderid);
    });
    if (!ids.empty())
        ClearSelection();
    CancelOpenOrders(std::move(ids));
}

void viewMngActiveOrders::OnCancelReplace()
{
    const itemOrder* order = FocusOrder();
    if (!order || !OrderLinkUp())
        return;
    RunCancelReplace(this, order);
}

void viewMngActiveOrders::OnCancelRange()
{
    if (const itemOrder* order = FocusOrder(); order && ordercommands::CancelRange(*order))
        ClearSelection();
}

void viewMngActiveOrders::OnModifyRange()
{
    if (const itemOrder* order = FocusOrder())
        ordercommands::ModifyRange(this, *order);
}

void viewMngActiveOrders::OnShowDetail()
{
    const itemOrder* order = FocusOrder();
    if (!order)
        return;
    // exec runs its own event loop, in which records can change, so the dialog is given the id and
    // the order pointer is not used afterwards.
    DlgSubtrades dialog(window());
    dialog.SetOrderId(order->orderid);
    dialog.exec();
}

void viewMngActiveOrders::OnFilterOrders()
{
    // The mode changes first: a cancelled dialog leaves it with the rows as they are.
    m_listMode = CommandId(Command::FilterOrders);
    // Caption and rows are renewed only on acceptance.
    if (m_filter.exec() != QDialog::Accepted)
        return;
    UpdateCaption();
    Refill();
}
