#include "client/backoffice/exposure/viewAdmSymExpo.h"

#include "client/backoffice/exposure/SymExpoObj.h"
#include "client/managers/trade/DialogButton.h"
#include "net/quote/QuoteRequestParts.h"
#include "records/itemAccount.h"
#include "records/itemPosition.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <numeric>
#include <string_view>
#include <unordered_set>
#include <utility>

// File-local helpers in a namespace of their own: unity batches put other screens' beside them.
namespace admsymexpo {
namespace {

constexpr COLORREF kRowBack = RGB(235, 235, 235);
constexpr COLORREF kRowHighlight = RGB(206, 219, 239);
constexpr COLORREF kSelectedRow = RGB(200, 200, 200);
constexpr COLORREF kFixedBack = RGB(200, 200, 200);
constexpr COLORREF kFixedText = RGB(85, 85, 85);
constexpr COLORREF kGridLines = RGB(180, 180, 180);

constexpr const char* kMainHeaders[] = {" ", "Symbol", "Total Share", "Long Share", "Short Share", "Price ($)",
                                        "Total Value ($)"};
constexpr const char* kPositionHeaders[] = {" ", "Symbol", "Account", "Type", "Shares", "Last Price", "Value"};
static_assert(std::size(kMainHeaders) == viewAdmSymExpo::kColumns);
static_assert(std::size(kPositionHeaders) == viewAdmSymExpo::kColumns);

// Layout of the view, in pixels.
constexpr int kMainLeft = 15, kMainTop = 80, kMainRightGap = 400, kMainBottomGap = 40;
constexpr int kSideGap = 10, kSideRightGap = 15, kHalfLess = 15, kLabelGap = 5;
// The position grids' smallest width beside a main grid that needs the room.
constexpr int kSideLeast = 200;
// The main grid's smallest size: a few columns and rows.
constexpr QSize kMainLeast(200, 150);

CGridCtrl* MakeGrid(int id, QWidget* parent)
{
    auto* grid = new CGridCtrl(1, viewAdmSymExpo::kColumns, 1, 0, parent);
    grid->Create(QRect(0, 0, 300, 200), parent, id);
    grid->setObjectName(QString::number(id));
    grid->SetEditable(false);
    return grid;
}

void SetHeaders(CGridCtrl& grid, const char* const* headers)
{
    for (int col = 0; col < viewAdmSymExpo::kColumns; ++col)
        grid.SetItemText(0, col, QString::fromLatin1(headers[col]));
}

QLabel* MakeLabel(const char* id, const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(id));
    label->adjustSize();
    return label;
}

void AppendPositionRow(CGridCtrl& grid, const SymExpoObj& entry, const itemPosition& position)
{
    const int row = grid.InsertRow(QString());
    const itemAccount* account = FindAccount(position.accid);
    grid.SetItemText(row, viewAdmSymExpo::kPosSymbol, QString::fromStdString(entry.symbol));
    grid.SetItemText(row, viewAdmSymExpo::kPosAccount,
                     account ? QString::fromLatin1(account->main.name, strnlen(account->main.name, sizeof account->main.name))
                             : QString());
    grid.SetItemTextFmt(row, viewAdmSymExpo::kPosType, "%d", position.type);
    grid.SetItemTextFmt(row, viewAdmSymExpo::kPosShares, "%d", position.shares);
    grid.SetItemTextFmt(row, viewAdmSymExpo::kPosPrice, "$%10.2f", entry.Price());
    grid.SetItemTextFmt(row, viewAdmSymExpo::kPosValue, "$%10.2f", position.GetMarketValue(1, false));
}

// The width at which a grid shows all its columns, with room for its vertical scroll bar.
int ShownWidth(const CGridCtrl& grid)
{
    return grid.GetVirtualWidth() + 2 * grid.frameWidth() + grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void FillPositions(CGridCtrl& grid, const SymExpoObj& entry, const std::vector<const itemPosition*>& positions)
{
    grid.DeleteNonFixedRows();
    for (const itemPosition* position : positions)
        AppendPositionRow(grid, entry, *position);
    grid.AutoSize();
    grid.Refresh();
}

// The indexes of the entries in the order of their symbols as the grid's text sort
// orders them (each symbol has one entry).
std::vector<uint32_t> IndexesBySymbol(const std::vector<std::unique_ptr<SymExpoObj>>& entries)
{
    std::vector<QString> symbols;
    symbols.reserve(entries.size());
    for (const auto& entry : entries)
        symbols.push_back(QString::fromStdString(entry->symbol));
    std::vector<uint32_t> indexes(entries.size());
    std::iota(indexes.begin(), indexes.end(), 0u);
    std::sort(indexes.begin(), indexes.end(), [&](uint32_t a, uint32_t b) { return symbols[a] < symbols[b]; });
    return indexes;
}

} // namespace
} // namespace admsymexpo


viewAdmSymExpo::viewAdmSymExpo(QWidget* parent)
    : QWidget(parent), m_main(admsymexpo::MakeGrid(kMainGridId, this)), m_long(admsymexpo::MakeGrid(kLongGridId, this)),
      m_short(admsymexpo::MakeGrid(kShortGridId, this)), m_mainLabel(admsymexpo::MakeLabel("2057", "Symbol Exposure", this)),
      m_longLabel(admsymexpo::MakeLabel("2055", "Long Positions", this)), m_shortLabel(admsymexpo::MakeLabel("2056", "Short Positions", this)),
      m_sort(new QComboBox(this))
{
    setObjectName(QStringLiteral("viewAdmSymExpo"));
    m_sort->setObjectName(QStringLiteral("2058"));
    m_sort->addItems({QStringLiteral("Sort By Symbol Name"), QStringLiteral("Sort By Total Share"),
                      QStringLiteral("Sort By Total Value")});
    const struct
    {
        Command id;
        const char* text;
    } buttons[] = {{Command::ShowAll, "Show All"},
                   {Command::Refresh, "Refresh"},
                   {Command::Export, "Export To CSV File"},
                   {Command::Close, "Close"}};
    int x = admsymexpo::kMainLeft;
    for (size_t i = 0; i < std::size(buttons); ++i) {
        const int id = static_cast<int>(buttons[i].id);
        QPushButton* button = MakeDialogButton(QByteArray::number(id).constData(), buttons[i].text, {}, this);
        button->adjustSize();
        button->move(x, 12);
        x += button->width() + 8;
        connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        m_buttons[i] = button;
    }
    m_sort->adjustSize();
    m_sort->move(x + 8, 12);
    connect(m_main, &CGridCtrl::notification, this, [this](int code, int, int) {
        if (code == LVN_ITEMCHANGED)
            OnMainItemChanged();
    });
    m_positionListener = {PositionChanged(),
                          [this](const itemPosition& position, uint32_t) { OnPositionChanged(position); }};
    m_freeListener = {ExposureListFreeing(), [this] { DropEntries(); }};
    resize(1000, 560);
}

viewAdmSymExpo::~viewAdmSymExpo()
{
    ControlTimers().KillTimer(*this, kTimerId);
    quoteparts::Release(std::move(m_watched), 0);
}

QPushButton* viewAdmSymExpo::Button(Command id) const
{
    for (QPushButton* button : m_buttons) {
        if (button->objectName().toInt() == static_cast<int>(id))
            return button;
    }
    return nullptr;
}

void viewAdmSymExpo::OnInitialUpdate()
{
    // Positions that changed while the screen was closed are taken up: the list is
    // built afresh at every opening, a part per turn (a firm's list may hold 100,000
    // symbols).
    FreeExposureList();
    m_building = true;
    BuildPart();
    SetUpGrids();
    ControlTimers().SetTimer(*this, kTimerId, kTimerMs);
    m_initialised = true;
    PlaceControls();
}

void viewAdmSymExpo::BuildPart()
{
    const bool built = BuildExposureListPart(kRowsPerTurn);
    WatchNewEntries();
    if (!built) {
        QTimer::singleShot(0, this, [this] {
            if (m_building)
                BuildPart();
        });
        return;
    }
    m_building = false;
    if (std::exchange(m_showAllWaiting, false))
        OnShowAll();
}

void viewAdmSymExpo::WatchNewEntries()
{
    // Level-1 quotes of every entry's symbol, given back when the screen goes.
    const auto& entries = ExposureList();
    std::vector<std::string> part;
    part.reserve(entries.size() - m_watchNext);
    for (; m_watchNext < entries.size(); ++m_watchNext) {
        const std::string& symbol = entries[m_watchNext]->symbol;
        MakeMarketRecord(symbol);
        part.push_back(symbol);
    }
    if (part.empty())
        return;
    m_watched.insert(m_watched.end(), part.begin(), part.end());
    quoteparts::Take(std::move(part), 0);
}

void viewAdmSymExpo::SetUpGrids()
{
    admsymexpo::SetHeaders(*m_main, admsymexpo::kMainHeaders);
    admsymexpo::SetHeaders(*m_long, admsymexpo::kPositionHeaders);
    admsymexpo::SetHeaders(*m_short, admsymexpo::kPositionHeaders);
    m_main->SetListMode(true);
    m_main->EnableCellHover(true);
    m_main->EnableRowHighlight(true, admsymexpo::kRowHighlight);
    m_main->SetRowHighlightSelColor(admsymexpo::kSelectedRow);
    m_main->SetFixedBkColor(admsymexpo::kFixedBack);
    m_main->SetFixedTextColor(admsymexpo::kFixedText);
    m_main->SetGridLineColor(admsymexpo::kGridLines);
    for (CGridCtrl* grid : {m_main, m_long, m_short})
        grid->AutoSize();
}

void viewAdmSymExpo::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_initialised)
        PlaceControls();
}

int viewAdmSymExpo::LeastRightGap() const
{
    // The position grids are as wide as their fitted columns need when the usual gap is
    // too narrow for them.
    const int sideRoom = std::max(admsymexpo::ShownWidth(*m_long), admsymexpo::ShownWidth(*m_short));
    return std::max(admsymexpo::kMainRightGap, admsymexpo::kSideGap + sideRoom + admsymexpo::kSideRightGap);
}

int viewAdmSymExpo::RightGap() const
{
    // The main grid shows all its columns while the window has room for them beside the
    // position grids' smallest width: the position grids give up their room first, and
    // scroll when it is less than their columns need.
    const int gap = LeastRightGap();
    const int mainNeed = admsymexpo::ShownWidth(*m_main);
    const int room = width() - admsymexpo::kMainLeft;
    if (room - gap >= mainNeed)
        return gap;
    return std::max(admsymexpo::kSideGap + admsymexpo::kSideLeast + admsymexpo::kSideRightGap, room - mainNeed);
}

QSize viewAdmSymExpo::minimumSizeHint() const
{
    // The row of buttons whole, and the main grid at least its smallest size beside the
    // position grids.
    return {std::max(m_sort->geometry().right() + 1 + admsymexpo::kMainLeft,
                     admsymexpo::kMainLeft + admsymexpo::kMainLeast.width() + LeastRightGap()),
            admsymexpo::kMainTop + admsymexpo::kMainLeast.height() + admsymexpo::kMainBottomGap};
}

void viewAdmSymExpo::PlaceControls()
{
    const QRect main(QPoint(admsymexpo::kMainLeft, admsymexpo::kMainTop),
                     QPoint(width() - RightGap() - 1, height() - admsymexpo::kMainBottomGap - 1));
    // The least size may have grown with the position grids.
    updateGeometry();
    if (main.width() <= 0 || main.height() <= 0)
        return;
    m_main->setGeometry(main);
    const int sideLeft = main.right() + 1 + admsymexpo::kSideGap;
    const int sideWidth = width() - admsymexpo::kSideRightGap - sideLeft;
    const int sideHeight = main.height() / 2 - admsymexpo::kHalfLess;
    m_long->setGeometry(sideLeft, main.top(), sideWidth, sideHeight);
    m_short->setGeometry(sideLeft, main.bottom() + 1 - sideHeight, sideWidth, sideHeight);
    m_mainLabel->move(main.left(), main.top() - admsymexpo::kLabelGap - m_mainLabel->height());
    m_longLabel->move(sideLeft, m_long->y() - admsymexpo::kLabelGap - m_longLabel->height());
    m_shortLabel->move(sideLeft, m_short->y() - admsymexpo::kLabelGap - m_shortLabel->height());
}

void viewAdmSymExpo::OnCommand(int id)
{
    switch (static_cast<Command>(id)) {
    case Command::ShowAll:
        OnShowAll();
        return;
    case Command::Refresh:
        OnRefresh();
        return;
    case Command::Export:
        OnExport();
        return;
    case Command::Close:
        if (closeRequested)
            closeRequested();
        return;
    }
}

void viewAdmSymExpo::OnShowAll()
{
    // The list being built is listed once it is whole.
    if (m_building) {
        m_showAllWaiting = true;
        return;
    }
    m_main->DeleteNonFixedRows();
    m_moves.Take(); // every row is written as it is listed
    // The entries in the order the symbol sort leaves them, so that the rows come sorted.
    m_listing = admsymexpo::IndexesBySymbol(ExposureList());
    m_listNext = 0;
    ListPart();
}

void viewAdmSymExpo::ListPart()
{
    const auto& entries = ExposureList();
    const size_t to = std::min(m_listing.size(), m_listNext + kRowsPerTurn);
    const bool listed = m_listNext == to; // on an earlier turn
    for (; m_listNext < to; ++m_listNext) {
        // The list only grows while it is listed (it is freed with the listing).
        const SymExpoObj& entry = *entries[m_listing[m_listNext]];
        // An entry whose position arrived meanwhile has its row already. Each row is as
        // tall as its cells.
        const int row = RowOf(entry);
        m_main->AutoSizeRow(row < 0 ? AppendRow(entry) : row, false);
    }
    // A long list is fitted and sorted on the turn after its last part.
    if (!listed && (m_listNext < m_listing.size() || m_listing.size() > kRowsPerTurn)) {
        m_main->Refresh();
        if (!std::exchange(m_listingQueued, true)) {
            QTimer::singleShot(0, this, [this] {
                m_listingQueued = false;
                if (IsListing())
                    ListPart();
            });
        }
        return;
    }
    FinishShowAll();
}

void viewAdmSymExpo::FinishShowAll()
{
    m_listing.clear();
    m_listNext = 0;
    // The rows were sized as they were listed; the columns' fit ranks the rows' texts and
    // measures only the widest.
    m_main->AutoSizeRow(0, false);
    m_main->AutoSizeColumns();
    m_main->Refresh();
    m_sort->setCurrentIndex(0);
    m_main->SortTextItems(kSymbol, true);
    m_main->Refresh();
}

void viewAdmSymExpo::OnRefresh()
{
    if (m_main->GetRowCount() <= 1)
        return;
    switch (m_sort->currentIndex()) {
    case 0:
        m_main->SortTextItems(kSymbol, true);
        break;
    case 1:
        m_main->SortNumericItems(kTotal, false);
        break;
    case 2:
        m_main->SortNumericItems(kValue, false);
        break;
    default:
        return;
    }
    m_main->Refresh();
}

void viewAdmSymExpo::OnExport()
{
    m_export.ExportByDialog(this, *m_main);
}

void viewAdmSymExpo::OnTimer(int id)
{
    if (id != kTimerId)
        return;
    // The prices of the symbols whose quotes moved since the last tick, or every row's.
    // A price that moved may need a digit more; the grid widens, never narrows.
    const FigureMoves::Taken moved = m_moves.Take();
    bool widened = false;
    bool wrote = moved.all;
    if (moved.all) {
        for (int row = 1; row < m_main->GetRowCount(); ++row) {
            if (const SymExpoObj* entry = EntryOfRow(row))
                WritePrice(row, *entry);
        }
        widened = m_main->WidenColumnsToRows(0, m_main->GetRowCount() - 1);
    } else {
        std::unordered_set<const SymExpoObj*> written;
        for (const itemPosition* position : moved.positions) {
            const SymExpoObj* entry =
                FindExposure(std::string_view(position->secsym, strnlen(position->secsym, sizeof position->secsym)));
            if (!entry || !written.insert(entry).second)
                continue;
            if (const int row = RowOf(*entry); row > 0) {
                WritePrice(row, *entry);
                widened = m_main->WidenColumnsToRows(row, row) || widened;
                wrote = true;
            }
        }
    }
    if (widened && m_initialised)
        PlaceControls();
    if (wrote)
        m_main->Refresh();
}

void viewAdmSymExpo::OnMainItemChanged()
{
    const CCellID focus = m_main->GetFocusCell();
    if (const SymExpoObj* entry = EntryOfRow(focus.row))
        DrillDown(*entry);
}

void viewAdmSymExpo::DrillDown(const SymExpoObj& entry)
{
    m_selected = &entry;
    admsymexpo::FillPositions(*m_long, entry, entry.longPositions);
    admsymexpo::FillPositions(*m_short, entry, entry.shortPositions);
    if (m_initialised)
        PlaceControls();
}

void viewAdmSymExpo::OnPositionChanged(const itemPosition& changed)
{
    // The entries hold the stored records, never a copy passed along.
    const std::string_view changedSymbol(changed.secsym, strnlen(changed.secsym, sizeof changed.secsym));
    const itemPosition* position = FindPosition(changed.accid, changedSymbol, changed.type);
    if (!position || (!position->IsLong() && !position->IsShortPosition()))
        return;
    const std::string_view symbol(position->secsym, strnlen(position->secsym, sizeof position->secsym));
    if (SymExpoObj* entry = FindExposure(symbol)) {
        entry->UpdatePosition(*position);
        int row = RowOf(*entry);
        if (row < 0)
            row = AppendRow(*entry);
        else
            WriteRow(row, *entry);
        m_main->RedrawRow(row);
        if (m_selected == entry)
            DrillDown(*entry);
        return;
    }
    SymExpoObj* entry = CreateExposure(*position);
    WatchNewEntries();
    m_main->RedrawRow(AppendRow(*entry));
    m_main->Refresh();
}

void viewAdmSymExpo::DropEntries()
{
    m_building = m_showAllWaiting = false;
    m_watchNext = 0;
    m_selected = nullptr;
    m_listing.clear();
    m_listNext = 0;
    m_main->DeleteNonFixedRows();
    m_long->DeleteNonFixedRows();
    m_short->DeleteNonFixedRows();
    for (CGridCtrl* grid : {m_main, m_long, m_short})
        grid->Refresh();
}

int viewAdmSymExpo::AppendRow(const SymExpoObj& entry)
{
    const int index = ExposureIndex(&entry);
    m_mainRows.Row(*m_main, static_cast<uint32_t>(index)); // the index follows the rows up to here
    const int row = m_main->InsertRow(QString());
    m_main->SetItemData(row, kRef, index);
    m_mainRows.Inserted(*m_main, static_cast<uint32_t>(index), row);
    for (int col = 0; col < kColumns; ++col) {
        m_main->SetItemBkColour(row, col, admsymexpo::kRowBack);
        if (col >= kTotal)
            m_main->SetItemFormat(row, col, kRightCellFormat);
    }
    WriteRow(row, entry);
    return row;
}

void viewAdmSymExpo::WriteRow(int row, const SymExpoObj& entry)
{
    m_main->SetItemText(row, kSymbol, QString::fromStdString(entry.symbol));
    m_main->SetItemTextFmt(row, kTotal, "%d", entry.NetShares());
    m_main->SetItemTextFmt(row, kLong, "%d", entry.longShares);
    m_main->SetItemTextFmt(row, kShort, "%d", entry.shortShares);
    WritePrice(row, entry);
}

void viewAdmSymExpo::WritePrice(int row, const SymExpoObj& entry)
{
    m_main->SetItemTextFmt(row, kPrice, "%10.2f", entry.Price());
    m_main->SetItemTextFmt(row, kValue, "%10.2f", entry.Value());
}

const SymExpoObj* viewAdmSymExpo::EntryOfRow(int row) const
{
    if (row < 1 || row >= m_main->GetRowCount())
        return nullptr;
    const int index = m_main->GetItemData(row, kRef);
    const auto& entries = ExposureList();
    if (index < 0 || index >= static_cast<int>(entries.size()))
        return nullptr;
    return entries[static_cast<size_t>(index)].get();
}

int viewAdmSymExpo::RowOf(const SymExpoObj& entry)
{
    return m_mainRows.Row(*m_main, static_cast<uint32_t>(ExposureIndex(&entry)));
}
