/*
 * Lists stored security records in a grid, by symbol or by a flag filter, and lets an
 * administrator edit the selected one. OnSearch fills the grid from the stored records and fixes
 * m_filter, against which later changes are tested. Selecting a row copies its symbol to
 * m_selected and shows its details; OnCommit looks that symbol up again and sends the fields that
 * differ. Changes from the server come through a listener that updates, adds or removes single
 * rows, and a remade connection empties the screen.
 */
#include "client/backoffice/security/viewAdmSecInfo.h"

#include "client/backoffice/security/SecInfoFlagBoxes.h"
#include "client/backoffice/security/SecInfoFlags.h"
#include "client/backoffice/security/UpperCaseLineEdit.h"
#include "client/backoffice/security/dlgAdmSecInfoNewSymbol.h"
#include "client/shell/frame/FrameMessages.h"
#include "core/ClientConfig.h"
#include "core/IUserNotify.h"
#include "records/ISessionScreens.h"
#include "records/SecInfo.h"
#include "records/StatusText.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

// File-local helpers in a namespace of their own: unity batches put other screens' beside them.
namespace admsecinfo {
namespace {

constexpr COLORREF kRowHighlight = RGB(206, 219, 239);
constexpr COLORREF kSelectedRow = RGB(153, 216, 234);

constexpr const char* kTitles[] = {" ", "Symbol", "MKT", "Shortable", "Shortable Size ", "NonMarg", "Tradeable",
                                   "UnOpenable", "UnLiq", "InESS", "Tiresize", "50-50 Rules", "PhysicalSettle",
                                   "TSPilot"};
// The constructor reads kTitles by column number, so a new column needs a title. This checks the
// count only; the order has to follow the column constants by hand.
static_assert(std::size(kTitles) == viewAdmSecInfo::kColumnCount);

// The flag columns and their bits.
constexpr struct
{
    int column;
    uint32_t bit;
} kFlagColumns[] = {
    {viewAdmSecInfo::kShortable, SecInfo::kShortable},
    {viewAdmSecInfo::kNonMarginable, SecInfo::kNonMarginable},
    {viewAdmSecInfo::kTradeable, SecInfo::kTradeable},
    {viewAdmSecInfo::kUnOpenable, SecInfo::kUnOpenable},
    {viewAdmSecInfo::kUnLiquid, SecInfo::kUnLiquid},
    {viewAdmSecInfo::kInEss, SecInfo::kInEss},
    {viewAdmSecInfo::kFiftyFifty, SecInfo::kFiftyFiftyRules},
    {viewAdmSecInfo::kPhysicalSettle, SecInfo::kPhysicalSettle},
    {viewAdmSecInfo::kTsPilot, SecInfo::kTsPilot},
};

QString SymbolText(const SecInfo& record)
{
    const std::string_view symbol = TextOf(record.symbol);
    return QString::fromLatin1(symbol.data(), static_cast<qsizetype>(symbol.size()));
}

} // namespace
} // namespace admsecinfo

viewAdmSecInfo::viewAdmSecInfo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("viewAdmSecInfo"));
    // Row 0 is the header. Records start at row 1, and SetRowCount(1) empties the list.
    m_grid = new CGridCtrl(1, kColumnCount, 1, 0, this);
    m_grid->Create(QRect(0, 0, 600, 400), this, kGridId);
    m_grid->setObjectName(QString::number(kGridId));
    m_grid->SetEditable(false);
    m_grid->SetListMode(true);
    m_grid->SetSingleRowSelection(true);
    m_grid->SetTrackFocusCell(true);
    m_grid->SetRowHighlightColor(admsecinfo::kRowHighlight);
    m_grid->SetRowHighlightSelColor(admsecinfo::kSelectedRow);
    m_grid->EnableTitleTips(false);
    for (int col = 0; col < kColumnCount; ++col)
        m_grid->SetItemText(0, col, QLatin1String(admsecinfo::kTitles[col]));
    m_grid->AutoSizeColumns();

    // "Symbol Details :"
    m_symbol = new QLineEdit(this);
    m_symbol->setObjectName(QStringLiteral("2023"));
    m_symbol->setReadOnly(true);
    m_details = new SecInfoFlagBoxes(this);
    auto* details = new QGroupBox(QStringLiteral("Symbol Details :"), this);
    auto* detailsLayout = new QVBoxLayout(details);
    detailsLayout->addWidget(m_symbol);
    detailsLayout->addWidget(m_details);

    // "Search Condition"
    m_filterCombo = new QComboBox(this);
    m_filterCombo->setObjectName(QStringLiteral("2093"));
    for (const char* text : secinfo::kFilterTexts)
        m_filterCombo->addItem(QLatin1String(text));
    m_symbolLabel = new QLabel(QStringLiteral("Symbol Name:"), this);
    m_symbolLabel->setObjectName(QStringLiteral("2098"));
    m_searchEdit = MakeUpperCaseLineEdit(this, 2099);
    auto* search = new QGroupBox(QStringLiteral("Search Condition"), this);
    auto* searchLayout = new QVBoxLayout(search);
    searchLayout->addWidget(m_filterCombo);
    searchLayout->addWidget(m_symbolLabel);
    searchLayout->addWidget(m_searchEdit);

    const struct
    {
        int id;
        const char* caption;
        void (viewAdmSecInfo::*run)();
    } buttons[] = {
        {kSearch, "Search", &viewAdmSecInfo::OnSearch},
        {kCommit, "Commit", &viewAdmSecInfo::OnCommit},
        {kSort, "Sort", &viewAdmSecInfo::OnSort},
        {kAddSymbol, "Add Symbol", &viewAdmSecInfo::OnAddSymbol},
        {kExport, "Export To CSV File", &viewAdmSecInfo::OnExport},
    };
    auto* side = new QVBoxLayout;
    side->addWidget(details);
    side->addWidget(search);
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QLatin1String(b.caption), this);
        button->setObjectName(QString::number(b.id));
        // The member pointer is copied into the lambda because the table is local and gone when a
        // button is clicked.
        connect(button, &QPushButton::clicked, this, [this, run = b.run] { (this->*run)(); });
        side->addWidget(button);
    }
    side->addStretch(1);
    // Has to follow the loop, as Button finds only buttons that exist. The two handlers check the
    // right again.
    if (!CurrentTrader.IsAdmin())
        for (int id : {kCommit, kAddSymbol})
            Button(id)->setEnabled(false);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(side);

    connect(m_filterCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { OnFilterChanged(index); });
    connect(m_grid, &CGridCtrl::notification, this, [this](int code, int row, int) { OnGridNotification(code, row); });
    m_changeListener = {SecInfoChanged(), [this](const SecInfo& record, uint32_t) { OnSecInfoChanged(record); }};
    m_resetListener = {ConnectionsRemade(), [this] { OnRecordsFreed(); }};
    // QComboBox signals only a change of index. The direct call below sets the visibility even
    // when the combo stood on this entry already.
    m_filterCombo->setCurrentIndex(secinfo::kSingleSymbol);
    OnFilterChanged(secinfo::kSingleSymbol);
}

viewAdmSecInfo::~viewAdmSecInfo() = default;

QPushButton* viewAdmSecInfo::Button(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

void viewAdmSecInfo::OnFilterChanged(int index)
{
    // Only the symbol edit and its label change here. The rows and m_filter stay as they are until
    // the next search.
    const bool single = index == secinfo::kSingleSymbol;
    m_symbolLabel->setVisible(single);
    m_searchEdit->setVisible(single);
}

// An Enter that the focused child leaves unhandled comes up here and starts a search.
void viewAdmSecInfo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnSearch();
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- rows ---

void viewAdmSecInfo::WriteRow(int row, const SecInfo& record)
{
    // Writes texts without drawing; the callers redraw a row or the whole grid, so a search with
    // many records draws once.
    m_grid->SetItemText(row, kSymbol, admsecinfo::SymbolText(record));
    for (const auto& flag : admsecinfo::kFlagColumns)
        m_grid->SetItemText(row, flag.column, (record.flags & flag.bit) ? QStringLiteral("Y") : QStringLiteral("N"));
    m_grid->SetItemText(row, kShortableSize, QString::number(record.shortableSize));
    m_grid->SetItemText(row, kTierSize, QString::number(record.tierSize));
}

int viewAdmSecInfo::AppendRow(const SecInfo& record)
{
    const int row = m_grid->InsertRow(QString());
    WriteRow(row, record);
    return row;
}

int viewAdmSecInfo::RowOf(const QString& symbol)
{
    return m_symbolRows.Row(*m_grid, symbol);
}

bool viewAdmSecInfo::Belongs(const SecInfo& record) const
{
    // For a single symbol the record belongs only if it is the one in row 1. After a search that
    // found nothing there is no row 1, so a record arriving later is not added.
    if (m_filter == secinfo::kSingleSymbol)
        return m_grid->GetRowCount() > 1 && m_grid->GetItemText(1, kSymbol) == admsecinfo::SymbolText(record);
    return secinfo::Matches(record, m_filter);
}

// --- search and selection ---

void viewAdmSecInfo::ClearDetails()
{
    m_selected.clear();
    m_symbol->clear();
    m_details->Clear();
}

void viewAdmSecInfo::OnSearch()
{
    ClearDetails();
    const int entry = m_filterCombo->currentIndex();
    if (entry < 0)
        return;
    // Kept apart from the combo: the user may pick another entry without searching, and changes
    // must still be tested against the filter that filled the grid.
    m_filter = entry;
    m_grid->SetRowCount(1);
    if (m_filter == secinfo::kSingleSymbol) {
        const std::string symbol = m_searchEdit->text().trimmed().toStdString();
        const SecInfo* record = FindSecInfo(symbol);
        if (!record) {
            // Redrawn before the message, as the old rows are already gone.
            m_grid->Refresh();
            ShowMessage("Cannot find the symbol.");
            return;
        }
        AppendRow(*record);
        m_grid->Refresh();
        return;
    }
    ForEachSecInfo([this](const SecInfo& record) {
        if (secinfo::Matches(record, m_filter))
            AppendRow(record);
    });
    m_grid->Refresh();
}

void viewAdmSecInfo::OnSelectionChanged()
{
    const CCellID focus = m_grid->GetFocusCell();
    // Row 0 is the header and a negative row means no focus. In both cases the details stay as
    // they were.
    if (focus.row < 1 || focus.row >= m_grid->GetRowCount())
        return;
    const SecInfo* record = FindSecInfo(m_grid->GetItemText(focus.row, kSymbol).toStdString());
    if (!record)
        return;
    // Keeps the symbol and not the record's address, so OnCommit finds the record as it then is
    // and nothing points to one that has been freed.
    m_selected = TextOf(record->symbol);
    m_symbol->setText(admsecinfo::SymbolText(*record));
    m_details->Show(*record);
}

void viewAdmSecInfo::OnGridNotification(int code, int row)
{
    if (code == LVN_ITEMCHANGED) {
        OnSelectionChanged();
        return;
    }
    if (row < 1 || row >= m_grid->GetRowCount())
        return;
    // The mouse setting chooses the button that links: with mode 1 a left click, with any other
    // value a right click.
    const bool linkClick = GetClientConfig().mouseClickMode == 1 ? code == NM_CLICK : code == NM_RCLICK;
    if (!linkClick)
        return;
    const QString symbol = m_grid->GetItemText(row, kSymbol);
    // The symbol is passed on only while a record for it is stored.
    if (FindSecInfo(symbol.toStdString()))
        SendFrameMessage(this, FrameMessage::LinkSymbol, symbol);
}

void viewAdmSecInfo::OnRecordsFreed()
{
    // The details go too, so that Commit has no symbol left from before. m_filter stays: under a
    // flag filter, matching records that arrive afterwards get rows again through
    // OnSecInfoChanged.
    ClearDetails();
    m_grid->SetRowCount(1);
    m_grid->Refresh();
}

// --- commands ---

void viewAdmSecInfo::OnCommit()
{
    if (!CurrentTrader.IsAdmin())
        return;
    const SecInfo* stored = m_selected.empty() ? nullptr : FindSecInfo(m_selected);
    if (!stored)
        return;
    // The boxes are read into a copy, because Compare needs the stored record unedited to find the
    // differences.
    SecInfo scratch = *stored;
    if (!m_details->ReadInto(scratch))
        return;
    const uint32_t mask = scratch.Compare(*stored);
    // A mask of 0 or of the symbol bit alone means nothing was edited. The test goes by size, so
    // it relies on no other field having a bit below kBitSymbol.
    if (mask <= SecInfo::kBitSymbol)
        return;
    // The symbol goes along with the changed fields, since it tells which record they belong to.
    scratch.SendUpdate(mask | SecInfo::kBitSymbol);
    // Searches by the combo and edit as they stand now, which may differ from the search that
    // filled the grid, and clears the details.
    OnSearch();
}

void viewAdmSecInfo::OnSort()
{
    const CCellID focus = m_grid->GetFocusCell();
    // Sorting needs at least one record and a focused column; the column is the one last clicked
    // or moved to.
    if (m_grid->GetRowCount() < 2 || focus.col < 0 || focus.col >= kColumnCount)
        return;
    m_grid->SortTextItems(focus.col, true);
    m_grid->Refresh();
}

void viewAdmSecInfo::OnAddSymbol()
{
    if (!CurrentTrader.IsAdmin())
        return;
    // No row is added here. The new record comes in through OnSecInfoChanged and is listed only if
    // it belongs to the current search.
    dlgAdmSecInfoNewSymbol dialog(this);
    dialog.exec();
}

void viewAdmSecInfo::OnExport()
{
    m_export.ExportByDialog(this, *m_grid);
}

// Compares whether the record should be listed with whether it is. Under a flag filter, a listed
// record that loses the flag has its row deleted, one that gains it is appended, and one that
// keeps it is rewritten in place. A record that neither belongs nor has a row changes nothing.
void viewAdmSecInfo::OnSecInfoChanged(const SecInfo& record)
{
    const bool belongs = Belongs(record);
    const QString symbol = admsecinfo::SymbolText(record);
    const int row = RowOf(symbol);
    if (belongs && row > 0) {
        WriteRow(row, record);
        m_grid->RedrawRow(row);
    } else if (belongs) {
        // AppendRow runs first, as an argument, and its row number is what the symbol lookup is
        // told.
        m_symbolRows.Inserted(*m_grid, symbol, AppendRow(record));
        m_grid->Refresh();
    } else if (row > 0) {
        m_grid->DeleteRow(row);
        // The rows below have moved up by one, so the lookup behind RowOf has to hear of the
        // deletion.
        m_symbolRows.Deleted(*m_grid, row);
        m_grid->Refresh();
    }
}
