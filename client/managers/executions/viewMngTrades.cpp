/*
 * Keeps a grid of executions in step with the trade records. Fill collects the ids of the trades
 * to show and has them added in batches, while live changes come in through the trade listener.
 * Both paths end in UpdateTradeRow, which inserts, rewrites or deletes one row, and WriteRow turns
 * the bits of the change mask into cell texts and colours. A row carries its trade id as the item
 * data of column 0 and its order id in column 1; the row lookup, AccountOfRow and OnShowDetail
 * depend on these two.
 */
#include "client/managers/executions/viewMngTrades.h"

#include "client/managers/trade/DlgSubtrades.h"
#include "client/managers/trade/TradeTabColumns.h"
#include "client/managers/trade/TradeTabTexts.h"
#include "core/text/strfuncs.h"
#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "records/StatusText.h"
#include "records/itemTrade.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"

namespace {

namespace td = tradetabs::trades;

// Change-mask bits of the execution record that rewrite the cells.
constexpr uint32_t kBitAccount = 1u << 2, kBitRoute = 1u << 9, kBitBroker = 1u << 10, kBitFlags = 1u << 12,
                   kBitToken = 1u << 15, kBitQty = 1u << 16, kBitPrice = 1u << 17, kBitSymbol = 1u << 18,
                   kBitTime = 1u << 24, kBitMarks = 1u << 31;

TraderManagerView::Traits TradeTraits()
{
    TraderManagerView::Traits t;
    t.fontOnlyInEnglish = false;
    t.periodMs = 1000;
    t.sortCommands = true;
    t.rowCap = true;
    t.linkedAccounts = true;
    return t;
}

// The length is passed along because a string_view need not end in a null character.
QString Latin(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

viewMngTrades::viewMngTrades(QWidget* parent)
    : OrderGridView(TradeTraits(), OrderGridSettings("COLBKTD", true), ManagerBeeper("TRDFile", "TRDSwitch"), parent)
{
    setObjectName(QStringLiteral("viewMngTrades"));
    // A change that arrives before the grid is set up, or while the view is not receiving, is
    // dropped here without a sound or a row.
    m_tradeListener = {TradeChanged(), [this](const itemTrade& trade, uint32_t mask) {
                           if (IsReceiving() && IsSetUp())
                               UpdateTradeRow(trade, mask, 1);
                       }};
}

viewMngTrades::~viewMngTrades() = default;

void viewMngTrades::LoadSettings()
{
    OrderGridView::LoadSettings();
    setWindowTitle(QStringLiteral("Trades Mng"));
}

void viewMngTrades::SetUpColumns(CGridCtrl& grid)
{
    SetHeaders(grid, tradetabs::kTradeColumns);
    EmphasiseHeaders(0, td::Count - 1);
}

QString viewMngTrades::RouteText(const itemTrade& trade, int displayFlags)
{
    const std::string_view route = TextOf(trade.route);
    QString text = Latin(route);
    // A trade without liquidity data shows the bare route too, so "-" stands for known not to have
    // added, not for unknown. With bit 0 set, route "ABCD" becomes "ABCD+" or "ABCD-".
    if (!(displayFlags & 1) || !trade.HasLiquidity() || route == "SMTG")
        return text;
    return text + QLatin1Char(trade.AddsLiquidity() ? '+' : '-');
}

bool viewMngTrades::Passes(const itemTrade& trade) const
{
    return trade.IsOpen() && m_filter.MatchesTrade(trade);
}

int viewMngTrades::UpdateTradeRow(const itemTrade& trade, uint32_t mask, int sound)
{
    CGridCtrl* grid = Grid();
    if (!grid || !IsVisibleRecord(trade.accid, trade.entrid))
        return 1;
    int row = FindTradeRow(trade.tradeid);
    // Every notified execution of a visible account sounds, a cancelled or filtered-out
    // one too.
    if (sound)
        m_beeper.Play();
    // Tested for trades that already have a row as well: one that is no longer open, or that the
    // filter no longer matches, loses its row below.
    const bool passes = Passes(trade);
    bool inserted = false;
    if (row < 0) {
        if (!passes)
            return 1;
        row = InsertTopRow(QString(), 0, trade.tradeid);
        // The cast back to uint32_t in OnShowDetail restores ids above the signed range:
        // 3000000000 is stored as -1294967296 and reads back as 3000000000.
        grid->SetItemData(row, 1, static_cast<int32_t>(trade.orderid));
        FoundRowDataWritten();
        grid->SetItemFormat(row, td::Price, kRightCellFormat);
        grid->SetItemFormat(row, td::Qty, kRightCellFormat);
        // The cells of a new row are still empty, so the caller's partial mask would leave columns
        // blank.
        mask = kAllBits;
        inserted = true;
    } else if (!passes) {
        DeleteFoundRow(row);
        grid->Refresh();
        return 1;
    }
    WriteRow(row, trade, mask);
    CapRows();
    ShowRowChange(row, inserted);
    return 1;
}

// Rewrites just the cells whose bits are set. A mask of 0x30000 (bits 16 and 17) touches Qty and
// Price and leaves the other texts and the colours alone. The row must already exist.
void viewMngTrades::WriteRow(int row, const itemTrade& trade, uint32_t mask)
{
    CGridCtrl& grid = *Grid();
    if (mask & kBitTime)
        grid.SetItemText(row, td::Time, QString::fromStdString(GetMarketTimer().FormatTime(trade.e_date)));
    if (mask & kBitSymbol)
        grid.SetItemText(row, td::Symbol, Latin(TextOf(trade.secsym)));
    if (mask & kBitFlags) {
        grid.SetItemText(row, td::Side, trade.IsBuy() ? QStringLiteral("B") : QStringLiteral("S"));
        grid.SetItemText(row, td::Type, TradeTabTexts::TypeText(trade));
    }
    if (mask & kBitPrice)
        grid.SetItemText(row, td::Price, QString::fromStdString(FormatNumber(trade.price)));
    if (mask & kBitQty)
        grid.SetItemText(row, td::Qty, QString::number(trade.qty));
    if (mask & kBitRoute)
        grid.SetItemText(row, td::Route, RouteText(trade, m_settings.displayFlags));
    if (mask & kBitBroker)
        grid.SetItemText(row, td::Broker, Latin(TextOf(trade.bkrsym)));
    if (mask & kBitAccount)
        grid.SetItemText(row, td::Account, TradeTabTexts::AccountText(trade.accid));
    if (mask & kBitToken)
        grid.SetItemText(row, td::Token, Latin(TextOf(trade.token)));
    if (mask & kBitMarks)
        grid.SetItemText(row, td::Note, TradeTabTexts::RiskMark(trade));
    // Runs after the Note cell is written; ApplyColours later uses that text to tell which rows to
    // leave alone.
    if (mask & (kBitFlags | kBitMarks)) {
        const TradeTabTexts::RowColours colours =
            TradeTabTexts::Colours(trade, m_settings.buyText, m_settings.sellText, m_settings.back);
        ColourRow(row, colours.text, colours.back);
    }
}

void viewMngTrades::Fill()
{
    std::vector<uint32_t> ids;
    ForEachTrade([&](itemTrade& trade) {
        if (IsVisibleRecord(trade.accid, trade.entrid) && Passes(trade))
            ids.push_back(trade.tradeid);
    });
    // Only ids are kept for the batches, so each record is looked up again when its turn comes,
    // and one that has gone is skipped. UpdateTradeRow repeats the filter test and rewrites a row
    // that a live change has already made instead of adding a second. Sound 0 keeps the fill
    // silent.
    StartBatchedFill(std::move(ids), [this](uint32_t id) {
        if (const itemTrade* trade = FindTrade(id))
            UpdateTradeRow(*trade, kAllBits, 0);
    });
}

uint32_t viewMngTrades::AccountOfRow(int row) const
{
    const itemTrade* trade = Grid() ? FindTrade(static_cast<uint32_t>(Grid()->GetItemData(row, 0))) : nullptr;
    // Gives 0 when there is no grid or the row's trade is no longer found.
    return trade ? trade->accid : 0;
}

void viewMngTrades::ApplyColours()
{
    CGridCtrl* grid = Grid();
    if (!grid)
        return;
    grid->SetGridBkColor(m_settings.back);
    // Marked rows keep their inverted colours.
    for (int row = 1; row < grid->GetRowCount(); ++row) {
        // The mark is read from the Note cell, so no trade record has to be looked up for the row.
        if (TradeTabTexts::IsRiskMark(grid->GetItemText(row, td::Note)))
            continue;
        for (int col = 0; col < grid->GetColumnCount(); ++col)
            grid->SetItemBkColour(row, col, m_settings.back);
    }
    grid->AutoSizeColumns();
    grid->Refresh();
}

bool viewMngTrades::OnCommand(int id)
{
    switch (static_cast<Command>(id)) {
    case Command::ShowDetail:
        OnShowDetail();
        return true;
    case Command::ExecutedBeeper:
        m_beeper.Edit(this, {});
        return true;
    case Command::RequestTrades:
        // The rows are made again from what the filter now passes.
        if (m_filter.exec() == QDialog::Accepted)
            Refill();
        return true;
    }
    // Ids without a case above, such as the sort, config and print entries of the context menu, go
    // on to the base class.
    return TraderManagerView::OnCommand(id);
}

std::vector<TraderManagerView::MenuItem> viewMngTrades::ContextMenu(int) const
{
    return MenuFrom({
        {CommandId(TraderManagerView::Command::SortAsc), "Sort Asc", "sort_ascent"},
        {CommandId(TraderManagerView::Command::SortDesc), "Sort Dec", "sort_descent"},
        {CommandId(TraderManagerView::Command::Config), "Config", "config"},
        {CommandId(TraderManagerView::Command::Print), "Print", "print"},
        {CommandId(Command::ExecutedBeeper), "Executed Beeper", "exe_beeper"},
        {0, nullptr, nullptr},
        {CommandId(Command::ShowDetail), "Show Detail", "show_detail"},
    });
}

void viewMngTrades::OnShowDetail()
{
    const CGridCtrl* grid = Grid();
    if (!grid)
        return;
    const int row = grid->GetFocusCell().row;
    // Row 0 holds the headers, and the focus may lie on no row at all; neither has an order to
    // show.
    if (row < 1 || row >= grid->GetRowCount())
        return;
    const auto orderid = static_cast<uint32_t>(grid->GetItemData(row, 1));
    if (orderid == 0)
        return;
    DlgSubtrades dialog(window());
    dialog.SetOrderId(orderid);
    dialog.exec();
}
