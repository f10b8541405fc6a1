/*
 * Carries a history query from the form to the grid and on to a CSV file. OnHisFilter checks
 * dates, account and local filters, then either refilters the buffer or sends a query and calls
 * StartAnswer. Records collect in the derived class while TakesRecords holds, until OnHistoryEnd
 * closes the wait and calls FillGrid. A row's id is its record's index in that buffer, so the
 * buffer and the rows have to be emptied together. BuildPanel must have made the pickers before
 * OnSetUp gives them their dates.
 */
#include "client/backoffice/history/HistoryReportView.h"

#include "client/backoffice/MarketTimePicker.h"
#include "client/backoffice/history/HistoryCsvFile.h"
#include "client/backoffice/history/HistoryTexts.h"
#include "client/backoffice/pickers/dlgSelectAccount.h"
#include "client/shell/FileDialogs.h"
#include "core/ActionLog.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "core/WholeFile.h"
#include "core/time/TimeHelper.h"
#include "records/HistoryReports.h"
#include "records/itemAccount.h"
#include "ui/UIResources.h"
#include "ui/controls/TimeBox.h"
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace hisreport {
namespace {

// The base's buttons, taken over under the form's ids.
constexpr int kBaseFilter = 1156, kBaseSort = 1311, kBaseClear = 1312, kBaseFit = 1369, kBaseExport = 2059;
constexpr size_t kAccountChars = 199;

TraderManagerView::Traits HistoryGridTraits()
{
    TraderManagerView::Traits t = AdminManagerView::BackOfficeTraits(true);
    t.plainHeader = false; // the dark header of the dark grid
    return t;
}

AdminManagerView::AdminTraits HistoryAdminTraits(const HistoryReportView::HistoryTraits& traits)
{
    AdminManagerView::AdminTraits a;
    a.numericColumns = traits.numericColumns;
    a.newRowsOnTop = true; // later records above earlier ones
    a.idColumn = false;    // column 0 shows what the record's texts say
    return a;
}

QString Lang(const char* key, const char* english)
{
    return QString::fromStdString(GetLangTextDef(key, english));
}

} // namespace
} // namespace hisreport

// The base is constructed first, so HistoryAdminTraits still reads the full traits before the
// member initialiser moves them away.
HistoryReportView::HistoryReportView(HistoryTraits traits, QWidget* parent)
    : AdminManagerView(hisreport::HistoryGridTraits(), hisreport::HistoryAdminTraits(traits), parent),
      m_traits(std::move(traits))
{
}

HistoryReportView::~HistoryReportView() = default;

// --- the form ---

void HistoryReportView::BuildPanel()
{
    QWidget* panel = PanelWidget();
    // The edit and its pick button share one row widget, so AddField can place them as a single
    // field under one label.
    auto* accountRow = new QWidget(panel);
    auto* accountLayout = new QHBoxLayout(accountRow);
    accountLayout->setContentsMargins(0, 0, 0, 0);
    m_account = ManagerFilterPanel::MakeEdit(accountRow, "1546");
    // The same limit goes to FieldText when OnHisFilter reads the name back.
    m_account->setMaxLength(static_cast<int>(hisreport::kAccountChars));
    auto* pick = new QPushButton(QStringLiteral(".."), accountRow);
    pick->setObjectName(QString::number(kPickAccountId));
    pick->setFixedWidth(28);
    accountLayout->addWidget(m_account);
    accountLayout->addWidget(pick);
    connect(pick, &QPushButton::clicked, this, [this] { OnSelectAccount(); });
    AddField(GetLangTextDef("account", "Account").c_str(), accountRow);

    m_from = MakeMarketTimePicker(panel, std::to_string(m_traits.fromId).c_str());
    m_to = MakeMarketTimePicker(panel, std::to_string(m_traits.toId).c_str());
    AddField(GetLangTextDef("from", "From").c_str(), m_from);
    AddField(GetLangTextDef("to", "To").c_str(), m_to);
    BuildFilterFields();

    connect(AddButton(kPrintId, "Print"), &QPushButton::clicked, this, [this] { OnPrint(); });
    QPushButton* previous = AddButton(kPreviousId, "Previous");
    QPushButton* next = AddButton(kNextId, "Next");
    QPushButton* exportAll = AddButton(m_traits.exportAllId, "Export All");
    // Commands of the form that no user reaches.
    for (QPushButton* hidden : {previous, next, exportAll})
        hidden->setVisible(false);
    connect(previous, &QPushButton::clicked, this, [this] { OnPrevious(); });
    connect(next, &QPushButton::clicked, this, [this] { OnNext(); });
    connect(exportAll, &QPushButton::clicked, this, [this] { OnExportAll(); });
}

QComboBox* HistoryReportView::AddCombo(const char* id, const char* label, const char* langKey,
                                       std::initializer_list<const char*> entries, bool editable)
{
    QComboBox* combo = ManagerFilterPanel::MakeCombo(PanelWidget(), id, entries, editable);
    AddField(GetLangTextDef(langKey, label).c_str(), combo);
    return combo;
}

QLineEdit* HistoryReportView::AddEdit(const char* id, const char* label, const char* langKey)
{
    QLineEdit* edit = ManagerFilterPanel::MakeEdit(PanelWidget(), id);
    AddField(GetLangTextDef(langKey, label).c_str(), edit);
    return edit;
}

QComboBox* HistoryReportView::AddCategory(const char* label)
{
    return AddCombo("1337", label, "category", {" ", "None CFD", "CFD"}, false);
}

// A combo with nothing selected has index -1, which becomes 0 just like the blank first entry. The
// result is a category as histext::MatchesCategory takes it.
int HistoryReportView::CategoryOf(const QComboBox& combo)
{
    const int index = combo.currentIndex();
    return index == 1 || index == 2 ? index : 0;
}

void HistoryReportView::SetHistoryHeaders(CGridCtrl& grid, const std::vector<const char*>& titles,
                                          const std::vector<const char*>& langKeys)
{
    // The English titles go in first and stay wherever the key is null, the key list is shorter
    // than the titles, or the language text is empty.
    SetHeaderRow(grid, static_cast<int>(titles.size()), [&](int col) { return titles[static_cast<size_t>(col)]; });
    for (size_t col = 0; col < langKeys.size() && col < titles.size(); ++col) {
        if (!langKeys[col])
            continue;
        const std::string text = GetLangText(langKeys[col]);
        if (!text.empty())
            grid.SetItemText(0, static_cast<int>(col), QString::fromStdString(text));
    }
    // Sizing comes last so that the widths are measured on the final, possibly translated texts.
    grid.AutoSizeColumns();
}

void HistoryReportView::OnSetUp()
{
    AdminManagerView::OnSetUp();
    Rebind(hisreport::kBaseFilter, kFilterId, "Filter", "filter", [this] { OnHisFilter(); });
    // Sort, Clear and Fit get no handler and keep the click behaviour of the base; Filter and
    // Export have theirs replaced by this view's commands.
    Rebind(hisreport::kBaseSort, m_traits.sortId, "Sort", "sort");
    Rebind(hisreport::kBaseClear, kClearId, "Clear", "clear");
    Rebind(hisreport::kBaseFit, kFitId, "Fit", "fit");
    Rebind(hisreport::kBaseExport, kExportId, "Export", "export", [this] { OnExport(); });
    Button(kPrintId)->setText(hisreport::Lang("print", "Print"));
    Button(kStatisticId)->setVisible(false);

    m_statusLine = new QLabel(PanelWidget());
    m_statusLine->setObjectName(QString::number(kStatusLineId));
    // The cast is unchecked: the panel's layout has to be a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(PanelWidget()->layout());
    // Inserting at count - 1 puts the label just before the layout's last item. With 5 items it
    // takes index 4 and the old last item moves to 5.
    column->insertWidget(column->count() - 1, m_statusLine);

    CGridCtrl* grid = Grid();
    SetGridDarkColors(grid);
    grid->SetGridBkColor(kDarkBack);
    SetDefaultDates();
    grid->Refresh();
}

void HistoryReportView::showEvent(QShowEvent* event)
{
    // The widening below runs on the first show only, because exchange clears the flag as it reads
    // it.
    AdminManagerView::showEvent(event);
    // The grid is laid out by now: room beyond the titles is shared out among the columns.
    if (!std::exchange(m_expandOnShow, false))
        return;
    WidenColumnsToGrid(*Grid());
    Grid()->Refresh();
}

void HistoryReportView::Rebind(int baseId, int id, const char* caption, const char* langKey,
                               std::function<void()> handler)
{
    QPushButton* button = Button(baseId);
    button->setObjectName(QString::number(id));
    button->setText(hisreport::Lang(langKey, caption));
    if (!handler)
        return;
    // Drops the button's clicked connections that have this view as receiver; otherwise one click
    // would run the earlier handler as well as the new one.
    QObject::disconnect(button, &QPushButton::clicked, this, nullptr);
    connect(button, &QPushButton::clicked, this, std::move(handler));
}

void HistoryReportView::SetDefaultDates()
{
    // A new screen asks for yesterday.
    const std::time_t yesterday = GetMarketTimer().Now() - kSecondsPerDay;
    // Both pickers get the same moment, a span of 0 days, which OnHisFilter accepts.
    SetPickerTime(*m_from, yesterday);
    SetPickerTime(*m_to, yesterday);
}

QString HistoryReportView::StatusLine() const
{
    // The label does not exist until OnSetUp has made it; before that the text is empty, and
    // SetStatusLine does nothing.
    return m_statusLine ? m_statusLine->text() : QString();
}

void HistoryReportView::SetStatusLine(const QString& text)
{
    if (m_statusLine)
        m_statusLine->setText(text);
}

// --- the query ---

void HistoryReportView::OnHisFilter()
{
    // A refusal here or in the checks that follow returns before the page, the status line or the
    // rows are touched, so the last result stays on screen.
    const std::optional<std::time_t> typedFrom = ReadPickerTime(*m_from, GetLangTextDef("from", "From"));
    if (!typedFrom)
        return;
    const std::optional<std::time_t> typedTo = ReadPickerTime(*m_to, GetLangTextDef("to", "To"));
    if (!typedTo)
        return;
    const std::time_t from = *typedFrom;
    const std::time_t to = *typedTo;
    // Whole days, the fraction dropped toward zero: an end earlier the same day is a
    // span of 0 days.
    const std::time_t days = (to - from) / kSecondsPerDay;
    // A span of 604800 seconds gives 7 and passes; 691200 seconds give 8 and are refused.
    if (days > kMaxDays) {
        ShowMessage("Cannot query data more than 7 days");
        return;
    }
    if (days < 0) {
        ShowMessage("Invalid input: ending date is ealier than starting date");
        return;
    }
    const std::string name = ManagerFilterPanel::FieldText(m_account->text(), hisreport::kAccountChars);
    // An empty name is not looked up and ends in the same refusal as an unknown one.
    const itemAccount* account = name.empty() ? nullptr : FindAccountByName(name);
    if (!account) {
        const char* english = "Error:Please Select an account!";
        ShowMessage(m_traits.accountLangKey ? GetLangTextDef("msg_acct", english) : english);
        return;
    }
    // The local filters are read before any FillGrid below, since the rows are judged by them.
    if (!ReadLocalFilters())
        return;
    // Leaves page 0, the state before the first query, in which FillGrid does nothing.
    m_page = 1;
    SetStatusLine(QStringLiteral("Loading records\nPlease wait..."));
    // m_queried keeps the initial zero dates and empty name from passing as an earlier query. If
    // that query is still being answered, FillGrid shows what has arrived so far and OnHistoryEnd
    // adds the rest.
    if (m_queried && from == m_lastFrom && to == m_lastTo && name == m_lastAccount) {
        FillGrid();
        return;
    }
    if (!SendQuery(account->main.id, static_cast<uint32_t>(from), static_cast<uint32_t>(to))) {
        // Not logged on: the old buffer under the new local filters.
        FillGrid();
        return;
    }
    // The query is remembered only once it was sent, so after a failed send the same Filter tries
    // to send again instead of just refiltering.
    m_queried = true;
    m_lastFrom = from;
    m_lastTo = to;
    m_lastAccount = name;
    StartAnswer();
}

void HistoryReportView::StartAnswer()
{
    // Until CutRows has run, rows may still hold ids of records that are gone; WriteCells,
    // RowTextsOf and RankForFit turn those away by comparing with BufferSize.
    ClearBuffer();
    CutRows();
    // A caller may start an answer without going through OnHisFilter; page 0 would make FillGrid
    // ignore the result.
    m_page = std::max(m_page, 1);
    m_waiting = true;
    // Asked raises the count shared by the windows of this kind, so it must come before the count
    // is read back as this query's number.
    Asked();
    m_request = Answers().asked;
}

bool HistoryReportView::TakesRecords() const
{
    // The answer now arriving is number answered + 1. With m_request 6 and answered 4, answer 5 is
    // coming in and its records are dropped; once its end makes answered 5, records are taken.
    return m_waiting && Answers().answered + 1 == m_request;
}

int HistoryReportView::QueriesInFlight() const
{
    // With m_request 6 and answered 4 the result is 2. The comparison comes first because the
    // numbers are unsigned and the difference would wrap below zero.
    return m_waiting && m_request > Answers().answered ? static_cast<int>(m_request - Answers().answered) : 0;
}

// Expects the answered count to include this answer already, as HistoryReport::End arranges. That
// is why the test is for equality here, while TakesRecords adds 1.
void HistoryReportView::OnHistoryEnd(uint32_t count)
{
    // Another window's answer, or an earlier query's while the last one is still owed.
    if (!m_waiting || Answers().answered != m_request)
        return;
    m_waiting = false;
    // StartAnswer has already emptied the grid, so an empty answer only needs its status text.
    if (count == 0) {
        SetStatusLine(QString::asprintf("%s Records: 0.", m_traits.records));
        return;
    }
    if (m_traits.logUpdate)
        GetActionLog().Write(0, "Update His Data");
    FillGrid();
}

// --- the rows ---

void HistoryReportView::CutRows()
{
    // While the flag is set FilteredIds returns nothing, so FillFromStore leaves no rows even when
    // the buffer is still full, as it is when paging. The flag must be cleared again or later
    // fills would stay empty.
    m_cutting = true;
    FillFromStore();
    m_cutting = false;
}

std::vector<uint32_t> HistoryReportView::FilteredIds() const
{
    std::vector<uint32_t> ids;
    if (m_cutting)
        return ids;
    const size_t size = BufferSize();
    for (size_t i = 0; i < size; ++i)
        if (Passes(static_cast<uint32_t>(i)))
            ids.push_back(static_cast<uint32_t>(i));
    return ids;
}

bool HistoryReportView::Passes(uint32_t id) const
{
    // The bound check has to come first, because Shadowed indexes its vector without one.
    return id < BufferSize() && !Shadowed(id) && PassesFilter(id);
}

// The unnamed last argument is the change mask. It is ignored: the whole row is written each time,
// as far as both the texts and the grid's columns reach.
void HistoryReportView::WriteCells(int row, uint32_t id, uint32_t)
{
    if (id >= BufferSize())
        return;
    CGridCtrl* grid = Grid();
    const QStringList texts = RecordTexts(id);
    for (int col = 0; col < texts.size() && col < grid->GetColumnCount(); ++col)
        grid->SetItemText(row, col, texts[col]);
    const RowColours colours = RecordColours(id);
    ColourRow(row, colours.text, colours.back);
}

// Overwrites only entries the caller's list already has and never lengthens it. An id outside the
// buffer returns false and leaves the list as it was.
bool HistoryReportView::RowTextsOf(uint32_t id, QStringList& texts) const
{
    if (id >= BufferSize())
        return false;
    const QStringList own = RecordTexts(id);
    for (int col = 0; col < own.size() && col < texts.size(); ++col)
        texts[col] = own[col];
    return true;
}

bool HistoryReportView::RankForFit(CGridCtrl::ColumnFit& fit, int row, uint32_t id) const
{
    if (id >= BufferSize())
        return false;
    const QStringList texts = RecordTexts(id);
    for (int col = 0; col < texts.size(); ++col)
        fit.RankRow(row, col, texts[col]);
    return true;
}

void HistoryReportView::FillGrid()
{
    CGridCtrl* grid = Grid();
    if (!grid || m_page == 0)
        return;
    // One row is the header alone. An empty grid is filled in one go; a filled one gets only the
    // differences, so rows that still pass stay in place.
    if (grid->GetRowCount() <= 1) {
        BeforeInsert(FilteredIds());
        FillFromStore();
    } else {
        RefilterRows();
    }
    FitColumnsToTopRows();
    // The header row is not counted: 41 grid rows show as 40 records.
    SetStatusLine(QString::asprintf("Total Records: %d ", grid->GetRowCount() - 1));
}

void HistoryReportView::FitColumnsToTopRows()
{
    CGridCtrl* grid = Grid();
    // The extra 1 is the header row, which takes part in the measuring so that titles are not cut
    // off.
    const int rows = std::min(grid->GetRowCount(), kRowsWrittenAtOnce + 1);
    bool changed = false;
    for (int col = 0; col < grid->GetColumnCount(); ++col) {
        int width = 0;
        for (int row = 0; row < rows; ++row)
            if (const CGridCellBase* cell = grid->GetCell(row, col))
                width = std::max(width, cell->GetCellExtent().width());
        // Only a real change of width is set and remembered, so a refill with the same widths
        // costs no extra refresh.
        if (width != grid->GetColumnWidth(col)) {
            grid->SetColumnWidth(col, width);
            changed = true;
        }
    }
    if (changed)
        grid->Refresh();
}

void HistoryReportView::RefilterRows()
{
    CGridCtrl* grid = Grid();
    const size_t size = BufferSize();
    std::vector<uint32_t> inserted;
    std::vector<uint32_t> removed;
    for (size_t i = 0; i < size; ++i) {
        const auto id = static_cast<uint32_t>(i);
        const bool shown = RowOf(id) >= 0;
        // A record needs work only when its present state and the filter disagree: shown but
        // failing goes to removed, passing but not shown to inserted. Both lists are complete
        // before the first change, as UpdateRecord alters what RowOf answers.
        if (shown != Passes(id))
            (shown ? removed : inserted).push_back(id);
    }
    if (inserted.empty() && removed.empty())
        return;
    BeforeInsert(inserted);
    int firstMoved = grid->GetRowCount();
    // Repaints are held over the whole batch. Any return added between this call and its
    // counterpart would leave the grid held.
    grid->HoldRepaints(true);
    for (uint32_t id : removed) {
        // The row has to be asked for before UpdateRecord takes it away. Removing rows 9 and then
        // 4 leaves firstMoved at 4, the topmost place where anything shifted.
        firstMoved = std::min(firstMoved, RowOf(id));
        UpdateRecord(id, kAllBits);
    }
    for (uint32_t id : inserted)
        UpdateRecord(id, kAllBits);
    grid->HoldRepaints(false);
    // New records go in on top, so an insertion may move everything below the header and row 1 is
    // the start.
    RepaintFrom(inserted.empty() ? firstMoved : 1);
}

void HistoryReportView::RepaintFrom(int row)
{
    CGridCtrl* grid = Grid();
    QWidget* viewport = grid->viewport();
    const CCellRange shown = grid->GetVisibleNonFixedCellRange();
    // The first moved row lies above the visible part, so all the rows on screen have shifted.
    if (row < shown.GetMinRow()) {
        viewport->update();
        return;
    }
    // The bottom of the row above the first one that moved; what lies below it shifted.
    QRect above;
    if (!grid->GetCellRect(row - 1, 0, above)) {
        if (row - 1 > shown.GetMaxRow())
            return; // below the screen: nothing shown moved
        viewport->update();
        return;
    }
    // QRect::bottom is the last pixel inside the rectangle, hence the 1s. With a bottom of 119 and
    // a viewport 400 high, the strip starts at 120 and is 280 high.
    viewport->update(QRect(0, above.bottom() + 1, viewport->width(), viewport->height() - above.bottom() - 1));
}

// --- the other commands ---

void HistoryReportView::OnSelectAccount()
{
    dlgSelectAccount dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const itemAccount* account = FindAccount(dialog.AccountId());
    // Only the edit changes, and it is cleared if the chosen account is not found; no query goes
    // out until Filter is used.
    m_account->setText(account ? histext::Field(account->main.name) : QString());
}

void HistoryReportView::OnPrint()
{
    OnCommand(CommandId(Command::Print));
}

void HistoryReportView::OnPrevious()
{
    // Page 0, before any query, is refused in the same way as page 1.
    if (m_page <= 1) {
        ShowMessage("Already go to the first page!");
        return;
    }
    --m_page;
    // Emptying the rows first makes FillGrid take its full fill instead of comparing record by
    // record.
    CutRows();
    FillGrid();
}

void HistoryReportView::OnNext()
{
    // The division drops the remainder: 4500 records give 4500 / 2000 + 1 = 3, so page 2 may
    // advance and page 3 is refused.
    if (static_cast<size_t>(m_page) + 1 > BufferSize() / kPageRecords + 1) {
        ShowMessage("Already go to the last page!");
        return;
    }
    ++m_page;
    CutRows();
    FillGrid();
}

std::vector<QStringList> HistoryReportView::GridLines(int last)
{
    // Each row's line from its record, as the row shows it: no cell is made for the file.
    std::vector<QStringList> lines;
    const CGridCtrl* grid = Grid();
    QStringList titles;
    for (int col = 1; col <= last; ++col)
        titles << grid->GetItemText(0, col);
    lines.push_back(std::move(titles));
    for (const uint32_t id : RowIds()) {
        const QStringList texts = RecordTexts(id);
        QStringList fields;
        // value() yields an empty string past the end of the list, so a record with fewer texts
        // still gets a field for each title.
        for (int col = 1; col <= last; ++col)
            fields << texts.value(col);
        lines.push_back(std::move(fields));
    }
    return lines;
}

void HistoryReportView::OnExport()
{
    const QString path = PickFile();
    if (!path.isEmpty())
        WriteFile(path, GridLines(m_traits.exportLastColumn));
}

void HistoryReportView::OnExportAll()
{
    const QString path = PickFile();
    if (path.isEmpty())
        return;
    std::vector<QStringList> lines;
    QStringList titles;
    for (int col = 1; col <= m_traits.exportAllLastColumn; ++col)
        titles << Grid()->GetItemText(0, col);
    lines.push_back(std::move(titles));
    const size_t size = BufferSize();
    // Goes through the whole buffer, including records that the local filters or a repeated row
    // key keep off the grid.
    for (size_t i = 0; i < size; ++i)
        lines.push_back(ExportAllFields(i));
    WriteFile(path, lines);
}

QString HistoryReportView::PickFile()
{
    // A path from the callback is used exactly as given; only the dialog's answer may get a suffix
    // below.
    if (pickFile)
        return pickFile();
    const QString path = filedialogs::SaveFileName(this, QStringLiteral("Export File"), QStringLiteral("CSV File(*.csv)"));
    // An empty path means nothing was chosen and must stay empty for the callers' test.
    // "report.txt" is kept, while "report" becomes "report.csv".
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QStringLiteral(".csv");
}

void HistoryReportView::WriteFile(const QString& path, const std::vector<QStringList>& lines)
{
    QString reason;
    if (!WriteHistoryCsv(path, lines, &reason)) {
        ShowMessage(WriteFailureText("Open File Error!", reason));
        return;
    }
    ShowMessage("Exporting sucessful!");
}
