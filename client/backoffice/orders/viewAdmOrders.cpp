/*
 * Shows the store's orders as coloured grid rows and narrows them by the criteria of the filter
 * panel. Rows hold order ids and the order is looked up again at each use, so a null result means
 * that it has left the store. Order changes come through a listener to UpdateRow, and WriteCells
 * rewrites the cells that the change mask names; cells, row texts and column fitting all take
 * their text from FormatColumn. CheckOwnCriteria and then ReadOwnCriteria turn the panel into
 * m_criteria, which together with the base class's Filter() decides in FilteredIds and Passes
 * which orders belong in the grid.
 */
#include "client/backoffice/orders/viewAdmOrders.h"

#include "client/backoffice/MarketTimePicker.h"
#include "client/backoffice/orders/AdmOrderColumns.h"
#include "client/backoffice/orders/dlgAdmOrderModify.h"
#include "client/managers/trade/OrderRowTexts.h"
#include "client/managers/trade/OrderTabColumns.h"
#include "client/managers/trade/OrderWidestTexts.h"
#include "core/IUserNotify.h"
#include "core/text/strfuncs.h"
#include "core/time/TimeHelper.h"
#include "core/DeferredMessage.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemOrder.h"
#include "records/itemOrderEvent.h"
#include "records/itemTrader.h"
#include "ui/controls/TimeBox.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QLineEdit>

#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

namespace {

using namespace admorders;

constexpr COLORREF kBuyColour = RGB(0, 0, 128);
constexpr COLORREF kSellColour = RGB(128, 0, 0);
// The events whose text the manager shows: a range cancel or modify refused.
constexpr int kRangeCancelRejected = 21, kRangeModifyRejected = 23;
constexpr uint32_t kCancelRejectedBit = 1u << 14;

TraderManagerView::Traits OrderTraits()
{
    return AdminManagerView::BackOfficeTraits(true);
}

AdminManagerView::AdminTraits OrderAdminTraits()
{
    AdminManagerView::AdminTraits a;
    a.autoExportKey = "OrderManager";
    a.autoExportFile = "OrderManager.csv";
    a.autoExportId = "2140";
    a.numericColumns = {kSide, kQty, kOpen};
    return a;
}

template <size_t N>
QString FieldText(const char (&text)[N])
{
    const std::string_view view = TextOf(text);
    return QString::fromLatin1(view.data(), static_cast<qsizetype>(view.size()));
}

template <size_t N>
void PutField(ordertab::FormattedText& out, const char (&field)[N])
{
    // The size is checked when the code is built: a record field wider than the cell buffer stops
    // the build here.
    static_assert(N <= sizeof ordertab::FormattedText::chars, "a record field fits a cell's buffer");
    out.SetLatin1(TextOf(field));
}

// The text of one column of the order's row, made without a QString where it can be
// (the fit ranks rows by these texts without writing them).
void FormatColumn(const itemOrder& order, int column, ordertab::FormattedText& out)
{
    switch (column) {
    case kId:
        return out.SetNumber(order.orderid);
    case kTime:
        return out.SetLatin1(GetMarketTimer().FormatDateTimeText(order.c_date).View());
    case kBranch:
        return out.SetUtf8(GetBranchText(order.brid, true));
    case kTrader: {
        // A trader who is not found is shown by number, so the cell still tells whose order it is.
        const itemTrader* trader = FindTrader(order.trid);
        return trader ? PutField(out, trader->login) : out.SetNumber(order.trid);
    }
    case kSymbol:
        return PutField(out, order.secsym);
    case kSide:
        // The short flag adds the second letter: a buy is B or BC, a sale S or SS.
        if (order.IsBuy())
            return out.SetLatin1(order.IsShort() ? "BC" : "B");
        return out.SetLatin1(order.IsShort() ? "SS" : "S");
    case kQty:
        return out.SetNumber(order.qty);
    case kOpen:
        return out.SetNumber(order.lvsqty);
    case kCxl:
        return out.SetNumber(order.cxlqty);
    case kPrice:
        return out.SetUtf8(FormatNumber(order.price));
    case kType:
        return ordertab::FormatCell(order, ordertab::kType, out);
    case kRoute:
        return PutField(out, order.route);
    case kBroker:
        return PutField(out, order.bkrsym);
    case kStatus:
        return out.SetLatin1(order.GetStatusText());
    case kTif:
        return out.SetUtf8(order.GetTIFText());
    case kAccount: {
        std::string name;
        GetAccountNameText(order.accid, name);
        return out.SetUtf8(name);
    }
    case kToken:
        return PutField(out, order.token);
    case kTraining:
        return out.SetLatin1(order.IsTraining() ? "Y" : "N");
    case kHedged:
        // A training order shows N even when its hedge bit is set; FitKey repeats this condition
        // and has to change with it.
        return out.SetLatin1((order.status & itemOrder::kCFDHedge) && !order.IsTraining() ? "Y" : "N");
    case kUpdate:
        return out.SetLatin1(GetMarketTimer().FormatTimeText(order.m_date).View());
    case kRangeKind:
        return ordertab::FormatCell(order, ordertab::kRangeOrder, out);
    case kRangeStatus:
        return ordertab::FormatCell(order, ordertab::kRangeStatus, out);
    case kHighPrice:
        return out.SetPrice(order.highPrice);
    case kLowPrice:
        return out.SetPrice(order.lowPrice);
    case kCoverQty:
        return out.SetNumber(static_cast<int32_t>(order.coverQty));
    case kCoverId:
        return out.SetNumber(static_cast<int32_t>(order.coverOrderId));
    case kCopyOrderId:
        // The number comes from firstEntryTime, and FitKey uses the same field for this column.
        return out.SetNumber(static_cast<int32_t>(order.firstEntryTime));
    case kCancelRejected:
        return out.SetLatin1((order.flags2 & kCancelRejectedBit) ? "Yes" : "No");
    case kStatusMessage:
        return PutField(out, order.conftxt);
    default:
        // Column 0 and any column without a case get an empty text.
        return out.SetLatin1({});
    }
}

uint64_t Bits(double value)
{
    // Copying the bytes is the defined way to read a double's bit pattern. As keys, 0.0 and -0.0
    // differ although they compare equal; that costs one more formatting, not a wrong width.
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A value of the order that alone decides the text of `column` (FormatColumn); none
// for the columns whose text is made from several fields or a character field.
std::optional<uint64_t> FitKey(const itemOrder& order, int column)
{
    // RankForFit skips a text whose key repeats, so a key must change whenever FormatColumn's text
    // can change. When a column's text starts to depend on another field, put that field into the
    // key too or let the column fall to the default.
    switch (column) {
    case kTime:
        return order.c_date;
    case kBranch:
        return order.brid;
    case kTrader:
        return order.trid;
    case kSide:
        // Two bits name the four texts: BC is 3, B is 2, SS is 1 and S is 0.
        return (order.IsBuy() ? 2u : 0u) | (order.IsShort() ? 1u : 0u);
    case kQty:
        return static_cast<uint32_t>(order.qty);
    case kOpen:
        return static_cast<uint32_t>(order.lvsqty);
    case kCxl:
        return static_cast<uint32_t>(order.cxlqty);
    case kPrice:
        return Bits(order.price);
    case kStatus:
        // The status texts are constants: the text's address names it.
        return reinterpret_cast<uintptr_t>(order.GetStatusText());
    case kTif:
        return static_cast<uint16_t>(order.tmforce);
    case kAccount:
        return order.accid;
    case kTraining:
        return order.IsTraining();
    case kHedged:
        return (order.status & itemOrder::kCFDHedge) && !order.IsTraining();
    case kUpdate:
        return order.m_date;
    case kRangeKind:
        return order.rangeKind;
    case kRangeStatus:
        // The range status text is keyed by both fields, the kind in the upper 32 bits: kind 2
        // with status 5 gives 2 * 2^32 + 5, which differs from kind 1 with status 5.
        return uint64_t{order.rangeKind} << 32 | order.rangeStatus;
    case kHighPrice:
        return Bits(order.highPrice);
    case kLowPrice:
        return Bits(order.lowPrice);
    case kCoverQty:
        return order.coverQty;
    case kCoverId:
        return order.coverOrderId;
    case kCopyOrderId:
        return order.firstEntryTime;
    case kCancelRejected:
        return (order.flags2 & kCancelRejectedBit) != 0;
    default:
        // No key means that the text is made and ranked for every row, which is slower but right
        // for any column.
        return std::nullopt;
    }
}

} // namespace

viewAdmOrders::viewAdmOrders(QWidget* parent) : AdminManagerView(OrderTraits(), OrderAdminTraits(), parent)
{
    setObjectName(QStringLiteral("viewAdmOrders"));
    // Both listeners test the same two things. IsSetUp keeps out changes that arrive before the
    // view is ready, and IsReceiving those that arrive after the frame's closeEvent has switched
    // receiving off while the window still waits to be deleted.
    m_orderListener = {OrderChanged(), [this](const itemOrder& order, uint32_t mask) {
                           if (IsSetUp() && IsReceiving())
                               UpdateRow(order, mask);
                       }};
    m_eventListener = {OrderEventReceived(), [this](const itemOrderEvent& event) {
                           if (IsSetUp() && IsReceiving())
                               OnOrderEvent(event);
                       }};
}

viewAdmOrders::~viewAdmOrders() = default;

void viewAdmOrders::SetUpColumns(CGridCtrl& grid)
{
    SetHeaderRow(grid, kCount, [](int col) { return kColumns[col].title; });
}

const char* viewAdmOrders::WidestText(int col) const
{
    switch (col) {
    case kId:
        return orderwidest::kOrderId;
    case kTime:
        return orderwidest::kDateTime;
    case kStatus:
        return orderwidest::kStatus;
    case kQty:
    case kOpen:
    case kCxl:
        return orderwidest::kShares;
    case kPrice:
        return orderwidest::kPrice;
    default:
        return nullptr;
    }
}

void viewAdmOrders::BuildPanel()
{
    QWidget* panel = PanelWidget();
    ManagerFilterPanel& fields = FilterPanel();
    AddField("Real/Training", fields.MakeRealTrainingCombo(panel));
    // The blank first entry stands for no choice. StatusText returns the chosen entry as it is
    // written here, and the frame saves it in a field with room for 19 characters.
    AddField("Status", fields.MakeStatusCombo(panel, {"", "Open", "Accepted", "Canceled", "Rejected", "Executed",
                                                      "Manual Closed", "Time out", "Sending", "Confirming",
                                                      "Cxl Pending", "No Market", "P/Executed", "Accepted-R",
                                                      "Closed"}));
    AddField("Branch", fields.MakeBranchCombo(panel, false));
    // These entries are used as text in two places: ReadOwnCriteria passes the chosen one to
    // AdmOrderFilter::TypeOf, and CopyRowToPanel picks one by its beginning. Renaming an entry
    // means checking both.
    m_type = ManagerFilterPanel::MakeCombo(panel, "1038",
                                           {"", "LIMIT", "MARKET", "STOP", "STOP LIMIT", "RANGE", "TRAILING"});
    AddField("L/M", m_type);
    m_tif = ManagerFilterPanel::MakeCombo(panel, "1037", {"", "DAY", "GTC"});
    AddField("Tif", m_tif);
    m_rangeKind = ManagerFilterPanel::MakeCombo(panel, "1036", {"", "All", "Range", "None Range"});
    AddField("RangeOrder", m_rangeKind);
    AddField("Symbol", fields.MakeSymbolEdit(panel));
    AddField("Route", fields.MakeRouteCombo(panel, {"", "SMTG", "DOT", "", "ISLD", "ARCA", "REDI", "BRUT", "HRZG",
                                                    "NITE", "", "KEP", "OPRA"}));
    AddField("Trader", fields.MakeTraderEdit(panel));
    AddField("AccnNo", fields.MakeAccountEdit(panel));
    m_token = ManagerFilterPanel::MakeEdit(panel, "1313");
    AddField("Token", m_token);
    m_orderId = ManagerFilterPanel::MakeEdit(panel, "1495");
    AddField("Order ID", m_orderId);
    m_timeFrom = MakeMarketTimePicker(panel, "1920");
    AddField("Time From", m_timeFrom);
    m_timeTo = MakeMarketTimePicker(panel, "1921");
    AddField("Time To", m_timeTo);
    m_updateFrom = MakeMarketTimePicker(panel, "1922");
    AddField("UpdateFrom", m_updateFrom);
    m_updateTo = MakeMarketTimePicker(panel, "1923");
    AddField("UpdateTo", m_updateTo);

    // One line here ties a button's id, its caption and the method it runs. ApplyRights finds the
    // buttons by the same ids.
    const struct
    {
        int id;
        const char* caption;
        void (viewAdmOrders::*run)();
    } actions[] = {
        {kCancel, "Cancel", &viewAdmOrders::OnCancelOrders},
        {kCancelAll, "Cancel All", &viewAdmOrders::OnCancelAll},
        {kClose, "Close", &viewAdmOrders::OnCloseOrder},
        {kCloseAll, "Close All", &viewAdmOrders::OnCloseAll},
        {kCloseAddTrade, "Close     /       Add  Trade", &viewAdmOrders::OnCloseAddTrade},
        {kCancelReplace, "Cancel/Replace", &viewAdmOrders::OnCancelReplace},
        {kCancelRange, "Cancel Range", &viewAdmOrders::OnCancelRange},
        {kModifyRange, "Modify Range", &viewAdmOrders::OnModifyRange},
    };
    for (const auto& action : actions) {
        QPushButton* button = AddButton(action.id, action.caption);
        // The method pointer is copied into the lambda because the table is local to this call and
        // is gone by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, run = action.run] { (this->*run)(); });
        m_actions.push_back(button);
    }
    // The view's own filter fields join the buttons, so that OwnExportLocked hands out both in one
    // list.
    m_actions.insert(m_actions.end(), {m_type, m_tif, m_rangeKind, m_token, m_orderId, m_timeFrom, m_timeTo,
                                       m_updateFrom, m_updateTo});
}

void viewAdmOrders::OnSetUp()
{
    // The pickers and the times in m_criteria are set before the base class's set-up runs, so
    // whatever it puts through Passes already meets a complete time span.
    ResetPickers();
    ApplyRights();
    AdminManagerView::OnSetUp();
}

bool viewAdmOrders::ViewOnly()
{
    return CurrentTrader.IsTrader() || CurrentTrader.IsMgrViewOnly();
}

void viewAdmOrders::ApplyRights()
{
    // The two tests add up. A user who is not an administrator loses the three close buttons; one
    // who may only view loses the cancel and range buttons named below as well.
    if (!CurrentTrader.IsAdmin())
        for (int id : {kClose, kCloseAddTrade, kCloseAll})
            DisableByRights(Button(id));
    // Range commands go with Cancel's right.
    if (ViewOnly())
        for (int id : {kCancelAll, kCancel, kClose, kCancelRange, kModifyRange})
            DisableByRights(Button(id));
}

void viewAdmOrders::ResetPickers()
{
    // The day is the market's, not the computer's: the current moment is turned into market time,
    // its date is taken, and 23:59:59 of that date is turned back into a time_t. The QDateTime is
    // marked UTC so that the computer's own time zone and daylight saving do not shift it.
    const std::time_t today = GetMarketTimer().Now();
    const QDateTime shown = ShownMarketTime(today);
    const std::time_t endOfDay =
        PickedMarketTime(QDateTime(shown.date(), QTime(23, 59, 59), Qt::UTC));
    SetPickerTime(*m_timeFrom, 0);
    SetPickerTime(*m_updateFrom, 0);
    SetPickerTime(*m_timeTo, endOfDay);
    SetPickerTime(*m_updateTo, endOfDay);
    // The filter in force gets the same span as the boxes, from 0 to the end of the market day, so
    // the two agree without a press of Filter.
    m_criteria.createdFrom = m_criteria.updatedFrom = 0;
    m_criteria.createdTo = m_criteria.updatedTo = endOfDay;
}

std::vector<QWidget*> viewAdmOrders::OwnExportLocked() const
{
    return m_actions;
}

// --- Filter and Clear ---

bool viewAdmOrders::CheckOwnCriteria()
{
    // The time spans are checked before the trader and account names are looked up.
    const struct
    {
        TimeBox* from;
        const char* fromLabel;
        TimeBox* to;
        const char* toLabel;
        const char* wrongOrder;
    } spans[] = {
        {m_timeFrom, "Time From", m_timeTo, "Time To", "Time TO must be later than time FROM!"},
        {m_updateFrom, "UpdateFrom", m_updateTo, "UpdateTo", "Update time TO must be later than time FROM!"},
    };
    for (const auto& span : spans) {
        const std::optional<std::time_t> from = ReadPickerTime(*span.from, span.fromLabel);
        if (!from)
            return false;
        const std::optional<std::time_t> to = ReadPickerTime(*span.to, span.toLabel);
        if (!to)
            return false;
        // Equal times are accepted, so a span from 10:00:00 to 10:00:00 passes; only an end before
        // its start is refused.
        if (*to < *from) {
            ShowMessage(span.wrongOrder);
            return false;
        }
    }
    return true;
}

bool viewAdmOrders::ReadOwnCriteria()
{
    // Everything is read into a local filter first and moved into m_criteria at the very end. A
    // field that cannot be read therefore leaves the filter in force as it was, not half replaced.
    AdmOrderFilter read;
    read.rangeKind = AdmOrderFilter::RangeKindOf(m_rangeKind->currentText().toStdString());
    read.type = AdmOrderFilter::TypeOf(m_type->currentText().toStdString());
    read.tif = AdmOrderFilter::TifOf(m_tif->currentText().toStdString());
    // The four boxes read, as CheckOwnCriteria found them.
    const std::pair<TimeBox*, std::time_t*> times[] = {{m_timeFrom, &read.createdFrom},
                                                       {m_timeTo, &read.createdTo},
                                                       {m_updateFrom, &read.updatedFrom},
                                                       {m_updateTo, &read.updatedTo}};
    for (const auto& [box, time] : times) {
        // An unreadable box ends the reading without a message of its own, since CheckOwnCriteria
        // has already read the same boxes with their labels.
        const std::optional<QDateTime> typed = box->Typed();
        if (!typed)
            return false;
        *time = PickedMarketTime(*typed);
    }
    read.token = ManagerFilterPanel::FieldText(m_token->text(), ManagerFilter::kLongText);
    const std::optional<uint32_t> orderId = ManagerFilterPanel::ReadId(*m_orderId, "Order ID");
    if (!orderId)
        return false;
    read.orderId = *orderId;
    m_criteria = std::move(read);
    return true;
}

void viewAdmOrders::ClearOwnFields()
{
    // Entry 0 is the blank one in all three lists.
    for (QComboBox* combo : {m_tif, m_type, m_rangeKind})
        combo->setCurrentIndex(0);
    m_token->clear();
    m_orderId->clear();
    // Unlike the lines above, this also changes m_criteria: its four times go back to the default
    // span at once.
    ResetPickers();
}

std::vector<uint32_t> viewAdmOrders::FilteredIds() const
{
    std::vector<uint32_t> ids;
    // The test is the same as in Passes, so a full refill and the check of a single order agree. A
    // new criterion belongs in AdmOrderFilter, where both get it.
    ForEachOrder([&](itemOrder& order) {
        if (m_criteria.Passes(&order, Filter()))
            ids.push_back(order.orderid);
    });
    return ids;
}

bool viewAdmOrders::Passes(uint32_t id) const
{
    return m_criteria.Passes(FindOrder(id), Filter());
}

// --- rows ---

void viewAdmOrders::UpdateRow(const itemOrder& order, uint32_t mask)
{
    UpdateRecord(order.orderid, mask);
}

void viewAdmOrders::WriteCells(int row, uint32_t id, uint32_t mask)
{
    const itemOrder* order = FindOrder(id);
    CGridCtrl* grid = Grid();
    if (!order || !grid)
        return;
    ordertab::FormattedText text;
    // Column 0 has no text from the order and is left alone here; only the colour loop below
    // touches it.
    for (int col = 1; col < kCount; ++col) {
        const uint32_t bit = kColumns[col].bit;
        // A column with bit 0 has no change flag of its own, so it is written on every call. With
        // a mask of one bit, the columns that carry this bit and those with bit 0 are written and
        // the rest keep their text.
        if (bit == 0 || (mask & bit)) {
            FormatColumn(*order, col, text);
            grid->SetItemText(row, col, text.ToQString());
        }
    }
    // The row's colour depends on the side alone, so it is set only when the mask carries the
    // side's bit. The first write of a row needs that bit in its mask, or the row stays without
    // its colour.
    if (mask & kColumns[kSide].bit) {
        const COLORREF colour = order->IsBuy() ? kBuyColour : kSellColour;
        for (int col = 0; col < kCount; ++col)
            grid->SetItemFgColour(row, col, colour);
    }
}

bool viewAdmOrders::RowTextsOf(uint32_t id, QStringList& texts) const
{
    const itemOrder* order = FindOrder(id);
    if (!order)
        return false;
    ordertab::FormattedText text;
    // The list must already hold kCount entries, as texts are assigned by index and not appended.
    // Entry 0 stays as the caller left it.
    for (int col = 1; col < kCount; ++col) {
        FormatColumn(*order, col, text);
        texts[col] = text.ToQString();
    }
    return true;
}

bool viewAdmOrders::RankForFit(CGridCtrl::ColumnFit& fit, int row, uint32_t id) const
{
    const itemOrder* order = FindOrder(id);
    if (!order)
        return false;
    ordertab::FormattedText text;
    // Measures the row without writing it to the grid. When many neighbouring rows share a value,
    // such as one branch, the key spares making the same text for each of them.
    for (int col = 1; col < kCount; ++col) {
        // A text the column was ranked by a moment ago is not made again.
        const std::optional<uint64_t> key = FitKey(*order, col);
        if (key && fit.RepeatsKey(col, *key))
            continue;
        FormatColumn(*order, col, text);
        // Latin-1 texts are ranked straight from the buffer; only the others need the QString.
        if (text.IsLatin1())
            fit.RankRow(row, col, text.Latin1());
        else
            fit.RankRow(row, col, text.text);
    }
    return true;
}

// Shows the server's note when a range cancel or modify was refused; other events, and those for
// orders the store does not hold, are passed over. The note is copied into a string of its own
// because the message appears only after this handler has returned, when the event may be gone.
void viewAdmOrders::OnOrderEvent(const itemOrderEvent& event)
{
    if (!FindOrder(event.orderid))
        return;
    const int code = event.GetCode();
    // Events arrive inside the order connection's reader: the box waits until it returns.
    if (code == kRangeCancelRejected || code == kRangeModifyRejected)
        ShowMessageLater(std::string(TextOf(event.note)));
}

// The header counts as a row, so fewer than two rows means no orders. Amounts are made from the
// open shares, not the ordered ones: a buy of 500 with 200 still open at 10.00 adds 1 to the buys
// and 2000 to their amount, and an order with nothing open is counted but adds 0.
std::string viewAdmOrders::StatisticLines() const
{
    // An empty grid shows the count alone.
    if (Grid()->GetRowCount() < 2)
        return {};
    int buys = 0, sales = 0;
    double buyAmount = 0, saleAmount = 0;
    for (uint32_t id : RowIds()) {
        const itemOrder* order = FindOrder(id);
        if (!order)
            continue;
        const double amount = order->lvsqty * order->price;
        if (order->IsBuy()) {
            ++buys;
            buyAmount += amount;
        } else {
            ++sales;
            saleAmount += amount;
        }
    }
    return QString::asprintf("buy:%d,$amt:%f\r\nsale:%d,$amt:%f\r\n", buys, buyAmount, sales, saleAmount)
        .toStdString();
}

// --- clicks ---

void viewAdmOrders::CopyRowToPanel(int row)
{
    // Fills the panel's fields with the row's values, ready for a search for similar orders.
    // Neither m_criteria nor Filter() is changed here, so the rows stay as they are until the
    // panel is read.
    const itemOrder* order = FindOrder(RowId(row));
    if (!order)
        return;
    const CGridCtrl& grid = *Grid();
    ManagerFilterPanel& fields = FilterPanel();
    ManagerFilterPanel::SelectByPrefix(*fields.Status(), QLatin1String(order->GetStatusText()));
    // A user whose branchId is not 0 keeps the Branch box as it stands.
    if (CurrentTrader.branchId == 0)
        ManagerFilterPanel::SelectByPrefix(*fields.Branch(), grid.GetItemText(row, kBranch));
    ManagerFilterPanel::SelectByPrefix(*fields.Route(), FieldText(order->route));
    fields.Route()->setEditText(fields.Route()->currentText());
    ManagerFilterPanel::SelectByPrefix(*m_tif, grid.GetItemText(row, kTif));
    // The indexes rely on the order of the list made by MakeRealTrainingCombo: 1 is real and 2 is
    // training.
    fields.RealTraining()->setCurrentIndex(order->IsTraining() ? 2 : 1);
    const QString type = grid.GetItemText(row, kType);
    // The beginning of the Type cell decides: SL gives Stop Limit, while L alone gives Limit.
    // Whatever matches none of the five, even an empty cell, becomes Trailing, so a new type text
    // needs its own line here.
    const char* entry = type.startsWith(QLatin1String("SM"))   ? "Stop"
                        : type.startsWith(QLatin1String("SL")) ? "Stop Limit"
                        : type.startsWith(QLatin1String("L"))  ? "Limit"
                        : type.startsWith(QLatin1String("M"))  ? "Market"
                        : type.startsWith(QLatin1String("RM")) ? "Range"
                                                               : "Trailing";
    ManagerFilterPanel::SelectByPrefix(*m_type, QLatin1String(entry));
    fields.Symbol()->setText(FieldText(order->secsym));
    fields.Trader()->setText(grid.GetItemText(row, kTrader));
    fields.Account()->setText(grid.GetItemText(row, kAccount));
    m_token->setText(FieldText(order->token));
    m_orderId->setText(QString::number(order->orderid));
}

// The two results are set only when true is returned; on false the caller's values are untouched.
bool viewAdmOrders::RowLink(int row, QString& symbol, uint32_t& account) const
{
    const itemOrder* order = FindOrder(RowId(row));
    if (!order)
        return false;
    symbol = FieldText(order->secsym);
    account = order->accid;
    return true;
}

void viewAdmOrders::OnRowDoubleClick(int row)
{
    // A row whose order has left the store opens nothing, where the dialog by itself would open
    // with empty fields.
    if (FindOrder(RowId(row)))
        OpenDetails(RowId(row));
}

void viewAdmOrders::OpenDetails(uint32_t orderId)
{
    dlgAdmOrderModify dialog(orderId, this);
    // exec() runs its own event loop, so order changes go on arriving and rows may change while
    // the dialog is open. That is why it is given the id and not a pointer to the order.
    dialog.exec();
}

// Null means either that no row has the focus or that its order is gone, so callers have to test
// for it. The pointer leads to the store's own order; keep the id instead when it is needed later.
itemOrder* viewAdmOrders::FocusOrder() const
{
    const int row = FocusRow();
    return row < 0 ? nullptr : FindOrder(RowId(row));
}

QString viewAdmOrders::StatusText() const
{
    return FilterPanel().Status()->currentText();
}

void viewAdmOrders::SetStatusText(const QString& text)
{
    QComboBox* status = FilterPanel().Status();
    // findText looks for the whole text and minds upper and lower case, so a saved text matches
    // only an entry spelled exactly like it.
    const int index = status->findText(text);
    if (index >= 0)
        status->setCurrentIndex(index);
    // The filter is copied, given the new status and set again, which leaves its other criteria as
    // they were. The frame's LoadTail comes through here, so a restored layout filters by its
    // status without a press of Filter.
    ManagerFilter filter = Filter();
    filter.status = ManagerFilterPanel::FieldText(text, ManagerFilter::kLongText);
    SetFilter(std::move(filter));
}
