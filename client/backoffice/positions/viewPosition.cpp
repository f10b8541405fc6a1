#include "client/backoffice/positions/viewPosition.h"

#include "client/backoffice/positions/PositionColumns.h"
#include "client/managers/trade/OrderWidestTexts.h"
#include "client/shell/frame/FrameMessages.h"
#include "core/ActionLog.h"
#include "core/text/TypedNumber.h"
#include "records/IssueInfo.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemOrder.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QHBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using namespace admpositions;

constexpr int kLevel1Quotes = 0;

TraderManagerView::Traits PositionTraits()
{
    TraderManagerView::Traits t = AdminManagerView::BackOfficeTraits(false);
    // Timer 100 refreshes the live figures of the rows shown.
    t.periodMs = viewPosition::kQuoteRefreshMs;
    return t;
}

AdminManagerView::AdminTraits PositionAdminTraits()
{
    AdminManagerView::AdminTraits a;
    a.autoExportKey = "PositionManager";
    a.autoExportFile = "PositionManager.csv";
    a.autoExportId = "2139";
    a.fit = false;
    a.statistic = false;
    a.numericColumns.assign(kNumericColumns.begin(), kNumericColumns.end());
    a.newRowsOnTop = false;
    return a;
}

QString LatinText(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString PositionSymbol(const itemPosition& position)
{
    return LatinText(TextOf(position.secsym));
}

COLORREF TypeColour(uint8_t type)
{
    switch (type) {
    case itemPosition::kMargin:
        return kMarginColour;
    case itemPosition::kShortType:
        return kShortColour;
    default:
        return kCashColour;
    }
}

// A share count; a short position's shares are the shares short, shown with a minus
// sign (a covered short reads 0, and a short record that went past zero shows the
// shares it then holds without a second sign).
QString SharesText(const itemPosition& position, int32_t shares)
{
    return QString::number(position.IsShortPosition() ? -int64_t{shares} : int64_t{shares});
}

// A price as its box shows it: whole, with the decimals it carries.
QString PriceCellText(double price)
{
    return QString::fromStdString(DecimalText(price, kBoxDigits));
}

// Writes a cell only when its text changes, so that an unchanged cell is not repainted.
bool SetChangedText(CGridCtrl& grid, int row, int col, const QString& text)
{
    if (grid.GetItemText(row, col) == text)
        return false;
    grid.SetItemText(row, col, text);
    return true;
}

} // namespace

QString MoneyText(double value)
{
    const double cents = std::round(value * 100) / 100;
    return QString::asprintf("%.2f", cents == 0 ? 0.0 : cents);
}

viewPosition::viewPosition(QWidget* parent) : AdminManagerView(PositionTraits(), PositionAdminTraits(), parent)
{
    setObjectName(QStringLiteral("viewPosition"));
    m_quoteRows.take = [this](const std::string& symbol) { TakeQuote(symbol); };
    m_quoteRows.give = [this](const std::string& symbol) { GiveQuote(symbol); };
    m_positionListener = {PositionChanged(), [this](const itemPosition& position, uint32_t mask) {
                              if (IsSetUp() && IsReceiving() && PassesFilter(&position))
                                  UpdateRow(position, mask);
                          }};
}

viewPosition::~viewPosition() = default;

void viewPosition::SetUpColumns(CGridCtrl& grid)
{
    SetHeaderRow(grid, kCount, [](int col) { return kTitles[static_cast<size_t>(col)]; });
}

// Bid and ask come with the quotes, after the first fit: their columns keep room for a
// day's prices, as the order screens' price columns do.
const char* viewPosition::WidestText(int col) const
{
    return col == kBid || col == kAsk ? orderwidest::kPrice : nullptr;
}

void viewPosition::BuildPanel()
{
    QWidget* panel = PanelWidget();
    ManagerFilterPanel& fields = FilterPanel();
    AddField("Branch", fields.MakeBranchCombo(panel, true));
    AddField("Symbol", fields.MakeSymbolEdit(panel));
    m_type = ManagerFilterPanel::MakeCombo(panel, "1315", {"", "1", "2", "3"});
    AddField("Type", m_type);
    AddField("Trader", fields.MakeTraderEdit(panel));
    AddField("Account", fields.MakeAccountEdit(panel));

    auto* expired = new QGroupBox(QStringLiteral("Expired Options"), panel);
    auto* expiredLayout = new QHBoxLayout(expired);
    const auto makeButton = [](QWidget* parent, int id, const char* caption) {
        auto* button = new QPushButton(QLatin1String(caption), parent);
        button->setObjectName(QString::number(id));
        return button;
    };
    m_showAll = makeButton(expired, kShowAll, "Show All");
    m_closeAll = makeButton(expired, kCloseAll, "Close All");
    expiredLayout->addWidget(m_showAll);
    expiredLayout->addWidget(m_closeAll);
    AddField("", expired);
    m_closeSelected = makeButton(panel, kCloseSelected, "Close Selected");
    m_importCsv = makeButton(panel, kImportCsv, "Import CSV");
    m_closeSelected->hide();
    m_importCsv->hide();

    connect(m_showAll, &QPushButton::clicked, this, [this] { OnShowAll(); });
    connect(m_closeAll, &QPushButton::clicked, this, [this] { OnCloseAll(); });
    connect(m_closeSelected, &QPushButton::clicked, this, [this] { OnCloseSelected(); });
    connect(m_importCsv, &QPushButton::clicked, this, [this] { OnImportCsv(); });
}

void viewPosition::OnSetUp()
{
    ApplyRights();
    AdminManagerView::OnSetUp();
}

void viewPosition::ApplyRights()
{
    if (CurrentTrader.IsAdmin())
        return;
    DisableByRights(m_closeAll);
    DisableByRights(m_closeSelected);
    // Only an administrator's click runs AutoExport; anyone else's changes nothing but the
    // box's check mark (the minute export still follows the mark).
    if (QCheckBox* box = AutoExportBox())
        QObject::disconnect(box, nullptr, this, nullptr);
}

std::vector<QWidget*> viewPosition::OwnExportLocked() const
{
    return {m_showAll, m_closeAll, m_importCsv, m_type};
}

// --- filter ---

bool viewPosition::ReadOwnCriteria()
{
    m_criteria.type = AdmPositionFilter::TypeOf(m_type->currentText().toStdString());
    return true;
}

void viewPosition::ClearOwnFields()
{
    m_type->setCurrentIndex(0);
}

bool viewPosition::PassesFilter(const itemPosition* position) const
{
    return m_criteria.Passes(position, Filter());
}

void viewPosition::RefreshFromStore()
{
    ShowRows(Listing::Filtered);
}

void viewPosition::ShowRows(Listing listing)
{
    m_listing = listing;
    FillFromStore();
    m_listing = Listing::Filtered;
}

std::vector<uint32_t> viewPosition::FilteredIds() const
{
    std::vector<uint32_t> ids;
    if (m_listing != Listing::None) {
        // Every position may be listed: its id is made without growing the table.
        m_keys.Reserve(size_t(GetPositionCount()));
        ForEachPosition([&](itemPosition& position) {
            const bool listed = m_listing == Listing::Filtered
                                    ? PassesFilter(&position)
                                    : IsInUserBranch(position) && IsExpiredOption(position);
            if (listed && HasLiveAccount(position))
                ids.push_back(IdOf(position));
        });
    }
    return ids;
}

// The quotes follow the rows that keep their cells (the top ones and those shown): the
// figures of the others are not shown, and are written from the record when they are.
void viewPosition::OnRowsRefilled()
{
    std::vector<std::string> symbols;
    symbols.reserve(WrittenRecords().size());
    for (uint32_t id : WrittenRecords())
        if (const PositionKeyIds::Key* key = m_keys.KeyOf(id))
            symbols.push_back(key->symbol);
    // Symbols still shown keep their quote; the others are given back.
    m_quoteRows.ResetRows(symbols);
}

void viewPosition::OnRowKept(uint32_t id)
{
    if (const PositionKeyIds::Key* key = m_keys.KeyOf(id))
        m_quoteRows.AddRow(key->symbol);
}

void viewPosition::OnRowLetGo(uint32_t id)
{
    if (const PositionKeyIds::Key* key = m_keys.KeyOf(id))
        m_quoteRows.RemoveRow(key->symbol);
}

void viewPosition::ShowAccountPositions(const itemAccount& account)
{
    OnClear();
    FilterPanel().Account()->setText(LatinText(TextOf(account.main.name)));
    OnFilter();
}

// --- rows ---

itemPosition* viewPosition::PositionOf(uint32_t id) const
{
    const PositionKeyIds::Key* key = m_keys.KeyOf(id);
    return key ? FindPosition(key->account, key->symbol, key->type) : nullptr;
}

uint32_t viewPosition::IdOf(const itemPosition& position) const
{
    return m_keys.IdOf(position.accid, TextOf(position.secsym), position.type);
}

int viewPosition::RowOfPosition(uint32_t account, std::string_view symbol, uint8_t type) const
{
    return RowOf(m_keys.IdOf(account, symbol, type));
}

bool viewPosition::HasLiveAccount(const itemPosition& position)
{
    const itemAccount* account = FindAccount(position.accid);
    return account && !account->IsDeleted();
}

bool viewPosition::Passes(uint32_t id) const
{
    const itemPosition* position = PositionOf(id);
    if (!position || !HasLiveAccount(*position))
        return false;
    // A new position with no shares gets its row; a row whose shares come to 0 goes.
    return RowOf(id) < 0 || position->shares != 0;
}

void viewPosition::UpdateRow(const itemPosition& position, uint32_t mask)
{
    // A row that comes, goes or is written takes or gives its quote (OnRowKept, OnRowLetGo).
    UpdateRecord(IdOf(position), mask);
}

void viewPosition::DropRow(uint32_t id)
{
    if (RowOf(id) >= 0)
        RemoveRecordRow(id);
}

void viewPosition::WriteCells(int row, uint32_t id, uint32_t mask)
{
    itemPosition* position = PositionOf(id);
    CGridCtrl* grid = Grid();
    QStringList texts(kCount);
    if (!position || !grid || !RowTextsOf(id, texts))
        return;
    if (mask == kAllBits) {
        // A new row: its key columns. Column 0 shows nothing.
        for (const int col : {kKey, kSymbol, kType})
            grid->SetItemText(row, col, texts[col]);
        grid->SetItemData(row, kType, position->type);
    }
    const COLORREF colour = TypeColour(position->type);
    for (int col = 0; col < kCount; ++col)
        grid->SetItemFgColour(row, col, colour);
    for (const int col : {kAccount, kInitShares, kShares, kBranch, kAvgCost, kRealized})
        grid->SetItemText(row, col, texts[col]);
    grid->SetItemData(row, kAccount, static_cast<int32_t>(position->accid));
    WriteQuoteCells(row, *position);
}

bool viewPosition::RowTextsOf(uint32_t id, QStringList& texts) const
{
    itemPosition* position = PositionOf(id);
    if (!position)
        return false;
    texts[kKey] = QString();
    texts[kSymbol] = PositionSymbol(*position);
    texts[kType] = QString::number(position->type);
    const itemAccount* account = FindAccount(position->accid);
    texts[kAccount] = account ? QString::fromStdString(account->GetDisplayName()) : QString::number(position->accid);
    texts[kInitShares] = SharesText(*position, position->initShares);
    texts[kShares] = SharesText(*position, position->shares);
    texts[kBranch] = QString::fromStdString(GetBranchText(position->brid, true));
    texts[kAvgCost] = PriceCellText(position->avgCost);
    texts[kRealized] = MoneyText(position->realized);
    QuoteTexts(*position, texts);
    return true;
}

void viewPosition::WriteQuoteCells(int row, itemPosition& position)
{
    CGridCtrl& grid = *Grid();
    QStringList texts(kCount);
    QuoteTexts(position, texts);
    bool changed = false;
    for (const int col : {kUnrealized, kBid, kAsk})
        changed = SetChangedText(grid, row, col, texts[col]) || changed;
    if (changed)
        grid.RedrawRow(row);
}

void viewPosition::QuoteTexts(itemPosition& position, QStringList& texts)
{
    itemPosition::Values values;
    QString unrealized = QStringLiteral("N/A");
    double bid = 0, ask = 0;
    if (position.GetValues(0, values)) {
        unrealized = MoneyText(values.unrealized);
        bid = values.bid;
        ask = values.ask;
    }
    texts[kUnrealized] = unrealized;
    texts[kBid] = PriceCellText(bid);
    texts[kAsk] = PriceCellText(ask);
}

void viewPosition::OnPeriodic()
{
    CGridCtrl* grid = Grid();
    if (!grid || grid->GetRowCount() < 2)
        return;
    const CCellRange visible = grid->GetVisibleNonFixedCellRange();
    const int last = std::min(visible.GetMaxRow(), grid->GetRowCount() - 1);
    // A row not written yet takes its figures when it is painted.
    for (int row = std::max(visible.GetMinRow(), 1); row <= last; ++row)
        if (itemPosition* position = IsWritten(row) ? PositionOf(RowId(row)) : nullptr)
            WriteQuoteCells(row, *position);
}

// --- quotes ---

void viewPosition::TakeQuote(const std::string& symbol)
{
    // The symbol's market record, made when there is none yet, takes the quotes; a row
    // written only to be read (fit, print) makes none.
    GetIssueInfo(symbol, 1);
    SendFrameMessage(this, FrameMessage::Subscribe, QString::fromStdString(symbol), kLevel1Quotes);
}

void viewPosition::GiveQuote(const std::string& symbol)
{
    SendFrameMessage(this, FrameMessage::Unsubscribe, QString::fromStdString(symbol), kLevel1Quotes);
}

void viewPosition::ReleaseQuotes()
{
    m_quoteRows.ResetRows({});
}

// --- clicks ---

void viewPosition::CopyRowToPanel(int row)
{
    const CGridCtrl& grid = *Grid();
    ManagerFilterPanel& fields = FilterPanel();
    ManagerFilterPanel::SelectByPrefix(*m_type, grid.GetItemText(row, kType));
    // A user bound to a branch keeps the branch the rights left.
    if (CurrentTrader.branchId == 0)
        ManagerFilterPanel::SelectByPrefix(*fields.Branch(), grid.GetItemText(row, kBranch));
    fields.Symbol()->setText(grid.GetItemText(row, kSymbol));
    fields.Trader()->clear();
    // The account's name, which Filter finds again (the cell shows its display name).
    const itemAccount* account = FindAccount(static_cast<uint32_t>(grid.GetItemData(row, kAccount)));
    fields.Account()->setText(account ? LatinText(TextOf(account->main.name))
                                      : grid.GetItemText(row, kAccount));
}

bool viewPosition::RowLink(int row, QString& symbol, uint32_t& account) const
{
    const itemPosition* position = PositionOf(RowId(row));
    if (!position)
        return false;
    symbol = PositionSymbol(*position);
    account = position->accid;
    return true;
}

void viewPosition::OnRowDoubleClick(int row)
{
    EditPosition(PositionOf(RowId(row)));
}

void viewPosition::OnGridNotification(int code, int row, int col)
{
    // The header row, or below the rows: Position Edit on an empty record.
    if (code == NM_DBLCLK && Grid() && (row < 1 || row >= Grid()->GetRowCount())) {
        EditPosition(nullptr);
        return;
    }
    AdminManagerView::OnGridNotification(code, row, col);
}

// --- the minute ---

std::string viewPosition::UnknownName() const
{
    const ManagerFilterPanel& fields = FilterPanel();
    const std::string login = ManagerFilterPanel::FieldText(fields.Trader()->text(), ManagerFilter::kLongText);
    if (!login.empty() && !FindTraderByLogin(login))
        return "Trader Does Not Exist!";
    const std::string name = ManagerFilterPanel::FieldText(fields.Account()->text(), ManagerFilter::kLongText);
    if (!name.empty() && !FindAccountByName(name))
        return "Account is not exist!";
    return {};
}

void viewPosition::OnMinute()
{
    // A closed screen waits for its deletion without filtering again.
    if (!IsReceiving())
        return;
    const std::string unknown = UnknownName();
    if (unknown.empty()) {
        m_nameStreak = false;
        OnFilter();
    } else {
        // Never a modal box from the timer: a log line each minute, one notice per streak.
        GetActionLog().Write(1, "Position Manager: the minute filter kept the grid: %s", unknown.c_str());
        if (!m_nameStreak && Export().notify)
            Export().notify(QString::fromStdString(unknown));
        m_nameStreak = true;
    }
    AdminManagerView::OnMinute();
}
