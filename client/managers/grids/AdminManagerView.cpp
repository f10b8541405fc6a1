#include "client/managers/grids/AdminManagerView.h"

#include "core/IUserNotify.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"

#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <typeindex>
#include <utility>

namespace {

enum ButtonId
{
    kFilter = 1156,
    kSort = 1311,
    kClear = 1312,
    kFit = 1369,
    kStatistic = 1370,
    kExportCsv = 2059,
};

// The direction of the last Sort, one per screen kind: every press flips it.
std::map<std::type_index, bool>& SortAscending()
{
    static std::map<std::type_index, bool> ascending;
    return ascending;
}

} // namespace

AdminManagerView::AdminManagerView(const Traits& traits, AdminTraits admin, QWidget* parent)
    : TraderManagerView(traits, parent), m_admin(std::move(admin)),
      m_export(m_admin.autoExportFile ? m_admin.autoExportFile : "")
{
    m_export.notify = [this](const QString& text) {
        auto* notice = new QLabel(text, this, Qt::Tool);
        notice->setObjectName(QStringLiteral("managerNotice"));
        notice->setAttribute(Qt::WA_DeleteOnClose);
        notice->setMargin(12);
        notice->show();
    };
}

AdminManagerView::~AdminManagerView()
{
    ControlTimers().KillTimer(*this, kMinuteTimer);
}

TraderManagerView::Traits AdminManagerView::BackOfficeTraits(bool extendedGrid)
{
    Traits t;
    t.extendedGrid = extendedGrid;
    t.periodMs = 0;
    t.plainHeader = true;
    t.fillAtOpening = false;
    t.trackFocusOff = true;
    t.skipExtraWidths = true;
    t.partialWidths = true;
    return t;
}

void AdminManagerView::SetColumnCount(CGridCtrl& grid, int count)
{
    grid.SetColumnCount(count);
}

void AdminManagerView::SetHeaderText(CGridCtrl& grid, int col, const char* title)
{
    grid.SetItemText(0, col, QLatin1String(title));
}

void AdminManagerView::FitToHeaders(CGridCtrl& grid)
{
    grid.AutoSizeColumns();
}

COLORREF AdminManagerView::Background() const
{
    return RGB(255, 255, 255);
}

const std::string& AdminManagerView::FontText() const
{
    static const std::string none;
    return none;
}

QWidget* AdminManagerView::CreatePanel()
{
    m_panelWidget = new QWidget(this);
    m_panelWidget->setObjectName(QStringLiteral("ManagerPanel"));
    auto* column = new QVBoxLayout(m_panelWidget);
    m_fieldLayout = new QGridLayout;
    m_buttonLayout = new QGridLayout;
    column->addLayout(m_fieldLayout);
    column->addSpacing(8);
    column->addLayout(m_buttonLayout);
    column->addStretch(1);

    BuildPanel();
    AddButton(kFilter, "Filter");
    AddButton(kSort, "Sort");
    AddButton(kClear, "Clear");
    if (m_admin.fit)
        AddButton(kFit, "Fit");
    if (m_admin.statistic)
        AddButton(kStatistic, "Statistic");
    if (m_admin.exportCsv)
        AddButton(kExportCsv, "Export To CSV");
    if (m_admin.autoExportKey) {
        m_autoExportBox = new QCheckBox(QStringLiteral("AutoExport"), m_panelWidget);
        m_autoExportBox->setObjectName(QLatin1String(m_admin.autoExportId));
        m_buttonLayout->addWidget(m_autoExportBox, m_buttonLayout->rowCount(), 0, 1, 2);
        connect(m_autoExportBox, &QCheckBox::clicked, this, [this] { OnAutoExport(); });
    }
    connect(Button(kFilter), &QPushButton::clicked, this, [this] { OnFilter(); });
    connect(Button(kSort), &QPushButton::clicked, this, [this] { OnSort(); });
    connect(Button(kClear), &QPushButton::clicked, this, [this] { OnClear(); });
    if (m_admin.exportCsv)
        connect(Button(kExportCsv), &QPushButton::clicked, this, [this] { OnExportCsv(); });
    if (m_admin.fit)
        connect(Button(kFit), &QPushButton::clicked, this, [this] { OnFit(); });
    if (m_admin.statistic)
        connect(Button(kStatistic), &QPushButton::clicked, this, [this] { OnStatistic(); });
    return m_panelWidget;
}

void AdminManagerView::AddField(const char* label, QWidget* field)
{
    const int row = m_fieldLayout->rowCount();
    m_fieldLayout->addWidget(new QLabel(QLatin1String(label), m_panelWidget), row, 0);
    m_fieldLayout->addWidget(field, row, 1);
}

QPushButton* AdminManagerView::AddButton(int id, const char* caption)
{
    auto* button = new QPushButton(QLatin1String(caption), m_panelWidget);
    button->setObjectName(QString::number(id));
    const int index = static_cast<int>(m_buttons.size());
    m_buttonLayout->addWidget(button, index / 2, index % 2);
    m_buttons.push_back(button);
    return button;
}

QPushButton* AdminManagerView::Button(int id) const
{
    return m_panelWidget ? m_panelWidget->findChild<QPushButton*>(QString::number(id)) : nullptr;
}

void AdminManagerView::DisableByRights(QWidget* control)
{
    control->setEnabled(false);
    m_rightsLocked.insert(control);
}

void AdminManagerView::OnSetUp()
{
    Grid()->viewport()->installEventFilter(this);
    if (m_admin.autoExportKey) {
        const bool on = ManagerGridExport::ReadSwitch(kAutoExportSection, m_admin.autoExportKey) == 1;
        m_autoExportBox->setChecked(on);
        if (on) {
            OnFilter();
            LockForExport(true);
        }
        ControlTimers().SetTimer(*this, kMinuteTimer, kMinuteMs);
    }
}

// --- Filter, Sort, Clear, Fit, Statistic ---

void AdminManagerView::OnFilter()
{
    if (!CheckOwnCriteria())
        return;
    ManagerFilter read = m_filter;
    if (!m_fields.Read(read))
        return;
    if (!ReadOwnCriteria())
        return;
    m_filter = std::move(read);
    FillFromStore();
}

void AdminManagerView::FillFromStore()
{
    CGridCtrl* grid = Grid();
    if (!grid)
        return;
    m_fit.reset();
    const std::vector<uint32_t> ids = FilteredIds();
    const int count = static_cast<int>(ids.size());
    grid->SetRowCount(1);
    grid->SetRowCount(count + 1);
    m_written.clear();
    // Each record as if added in turn. The rows below the top ones hold no cells.
    const std::vector<uint32_t> topToBottom =
        m_admin.newRowsOnTop ? std::vector<uint32_t>(ids.rbegin(), ids.rend()) : ids;
    m_index.Rebuild(topToBottom);
    m_filling = true;
    for (int row = 1; row <= std::min(count, kRowsWrittenAtOnce); ++row)
        WriteRow(row, topToBottom[size_t(row - 1)]);
    m_filling = false;
    OnRowsRefilled();
    // The first fill of a new view fits the titles and the rows it shows.
    const CCellRange shown = grid->GetVisibleNonFixedCellRange();
    WidenColumnsToFirstFill(shown.GetMaxRow() >= grid->GetFixedRowCount() ? shown.GetMaxRow() - grid->GetFixedRowCount() + 1
                                                                           : kRowsWrittenAtOnce);
    grid->Refresh();
}

void AdminManagerView::UpdateRecord(uint32_t id, uint32_t mask)
{
    CGridCtrl* grid = Grid();
    if (!grid)
        return;
    int row = m_index.Row(id);
    if (row < 0) {
        if (!Passes(id))
            return;
        // A new row holds no cells until it is written.
        if (m_admin.newRowsOnTop) {
            row = InsertTopRow(QString());
            m_index.InsertTop(id);
        } else {
            row = grid->InsertRow(QString());
            m_index.InsertBottom(id);
        }
        // As in a fill, a row below the written band waits. A row on top is written: the
        // insert moved the rows below on screen and its cells ask for their own paint;
        // the row it pushed out of the band goes back to waiting.
        if (row <= kRowsWrittenAtOnce) {
            WriteRow(row, id);
            LeaveUnwritten(kRowsWrittenAtOnce + 1);
        }
        return;
    }
    if (!Passes(id)) {
        EraseRow(row, id);
        return;
    }
    // A row waiting to be written takes the record as it is when it comes into view.
    if (IsWritten(row))
        WriteCells(row, id, mask);
    grid->RedrawRow(row);
}

void AdminManagerView::RemoveRecordRow(uint32_t id)
{
    const int row = m_index.Row(id);
    if (Grid() && row >= 0)
        EraseRow(row, id);
}

void AdminManagerView::EraseRow(int row, uint32_t id)
{
    CGridCtrl* grid = Grid();
    // The grid moves the rows below up on screen and paints the strip uncovered.
    grid->DeleteRow(row);
    m_index.Remove(id);
    if (m_written.erase(id))
        OnRowLetGo(id);
}

void AdminManagerView::WriteRowCells(int row, uint32_t id)
{
    CGridCtrl* grid = Grid();
    grid->SetItemText(row, 0, QString::number(id));
    grid->SetItemData(row, 0, static_cast<int32_t>(id));
    WriteCells(row, id, kAllBits);
}

void AdminManagerView::WriteRow(int row, uint32_t id)
{
    WriteRowCells(row, id);
    if (m_written.insert(id).second && !m_filling)
        OnRowKept(id);
}

void AdminManagerView::LetGo(int row, uint32_t id)
{
    if (!m_written.erase(id))
        return;
    DropCells(row);
    OnRowLetGo(id);
}

void AdminManagerView::WriteIfPending(int row)
{
    const uint32_t id = RowId(row);
    if (!m_written.count(id))
        WriteRow(row, id);
}

void AdminManagerView::LeaveUnwritten(int row)
{
    CGridCtrl* grid = Grid();
    if (row >= grid->GetRowCount())
        return;
    const CCellRange visible = grid->GetVisibleNonFixedCellRange();
    if (row >= visible.GetMinRow() && row <= visible.GetMaxRow())
        return;
    LetGo(row, RowId(row));
}

void AdminManagerView::DropCells(int row)
{
    Grid()->FreeRowCells(row);
}

int AdminManagerView::UnwrittenRows() const
{
    const CGridCtrl* grid = Grid();
    return grid ? std::max(grid->GetRowCount() - 1 - static_cast<int>(m_written.size()), 0) : 0;
}

void AdminManagerView::CompleteRows()
{
    CGridCtrl* grid = Grid();
    if (!grid || UnwrittenRows() == 0)
        return;
    // The waiting rows are written for the reading only, as a fit writes the rows it
    // measures: none is kept, nor takes its symbol's quote, and their cells go again on
    // the next turn (the rows shown are written and kept as they are painted).
    std::vector<uint32_t> lent;
    for (int row = 1; row < grid->GetRowCount(); ++row) {
        const uint32_t id = RowId(row);
        if (m_written.count(id))
            continue;
        WriteRowCells(row, id);
        lent.push_back(id);
    }
    QTimer::singleShot(0, this, [this, lent = std::move(lent)] {
        for (const uint32_t id : lent)
            if (const int row = RowOf(id); row >= 1 && !m_written.count(id))
                DropCells(row);
        Grid()->viewport()->update();
    });
}

bool AdminManagerView::eventFilter(QObject* watched, QEvent* event)
{
    // The rows coming into view get their cells before they are painted.
    if (event->type() == QEvent::Paint && Grid() && watched == Grid()->viewport() && UnwrittenRows() > 0) {
        const CCellRange visible = Grid()->GetVisibleNonFixedCellRange();
        for (int row = std::max(visible.GetMinRow(), 1); row <= visible.GetMaxRow(); ++row)
            WriteIfPending(row);
    }
    return TraderManagerView::eventFilter(watched, event);
}

bool AdminManagerView::IndexAgreesWithGrid() const
{
    const CGridCtrl* grid = Grid();
    if (!grid || m_index.Size() != grid->GetRowCount() - 1 || !m_index.CheckInvariants())
        return false;
    // Every row's id is at its row, and a written row shows the same id.
    for (int row = 1; row < grid->GetRowCount(); ++row) {
        const uint32_t id = RowId(row);
        if (m_index.Row(id) != row)
            return false;
        if (m_written.count(id) && static_cast<uint32_t>(grid->GetItemData(row, 0)) != id)
            return false;
    }
    return true;
}

void AdminManagerView::OnSort()
{
    CGridCtrl* grid = Grid();
    if (!grid)
        return;
    const CCellID focus = grid->GetFocusCell();
    if (!focus.IsValid() || focus.col >= grid->GetColumnCount())
        return;
    auto [it, first] = SortAscending().try_emplace(std::type_index(typeid(*this)), true);
    if (!first)
        it->second = !it->second;
    const bool ascending = it->second;
    const auto& numeric = m_admin.numericColumns;
    // A row waiting to be written sorts by the text its record would show there, and goes
    // on waiting: the sort writes no row (nor takes its quotes).
    const std::vector<uint32_t> ids = RowIds();
    QStringList texts;
    const std::vector<int> order = grid->SortItemsByTexts(
        focus.col, ascending, std::find(numeric.begin(), numeric.end(), focus.col) != numeric.end(), [&](int row) {
            const uint32_t id = ids[size_t(row - 1)];
            if (m_written.count(id))
                return grid->GetItemText(row, focus.col);
            texts = QStringList(grid->GetColumnCount());
            return RecordTexts(id, texts) ? texts[focus.col] : QString();
        });
    if (!order.empty()) {
        std::vector<uint32_t> sorted(ids.size());
        for (size_t k = 0; k < order.size(); ++k)
            sorted[k] = ids[size_t(order[k])];
        m_index.Rebuild(sorted);
    }
    // The grid drops its focus when it sorts: the column stays, so a second press
    // sorts it the other way.
    grid->SetFocusCell(focus.row, focus.col);
    grid->Refresh();
}

void AdminManagerView::OnClear()
{
    m_fields.Clear();
    ClearOwnFields();
}

void AdminManagerView::OnFit()
{
    CGridCtrl* grid = Grid();
    if (!grid || grid->GetRowCount() < 2)
        return;
    m_fit = std::make_unique<FitRun>(*grid);
    m_fit->fit.TakeRow(0);
    m_fit->ids = RowIds();
    FitPart();
}

void AdminManagerView::FitPart()
{
    // Each column to its title and its widest text: a title wider than the data is
    // not cut either. A row waiting to be written is ranked by the texts it would show;
    // the few widest of each column are written for the fit and let their cells go
    // again (as a row the screen does not rank), so the rows that wait still hold
    // nothing afterwards. Rows are found by their records: between two parts rows may
    // come, go or be sorted.
    FitRun& run = *m_fit;
    CGridCtrl* grid = Grid();
    const auto measure = [&](uint32_t id) {
        const int row = RowOf(id);
        if (row < 1)
            return;
        if (m_written.count(id)) {
            run.fit.TakeRow(row);
            return;
        }
        WriteRowCells(row, id);
        run.fit.TakeRow(row);
        DropCells(row);
    };
    char digits[16];
    const size_t end = std::min(run.ids.size(), run.next + size_t{kFitRowsPerTurn});
    for (; run.next < end; ++run.next) {
        const uint32_t id = run.ids[run.next];
        const int place = static_cast<int>(run.next) + 1;
        if (m_written.count(id)) {
            measure(id);
        } else if (RankForFit(run.fit, place, id)) {
            if (m_admin.idColumn) {
                const char* last = std::to_chars(digits, digits + sizeof digits, id).ptr;
                run.fit.RankRow(place, 0, QLatin1StringView(digits, last - digits));
            }
        } else {
            measure(id);
        }
    }
    if (run.next < run.ids.size()) {
        QTimer::singleShot(0, this, [this, at = &run] {
            if (m_fit.get() == at)
                FitPart();
        });
        return;
    }
    if (run.ids.size() > size_t{kFitRowsPerTurn}) {
        // The rows written since the first part (records arrived on top, rows scrolled
        // into view) as they are now.
        for (const uint32_t id : m_written)
            measure(id);
    }
    for (const int place : run.fit.KeyedRows())
        measure(run.ids[size_t(place - 1)]);
    run.fit.Apply();
    m_fit.reset();
    WidenColumnsToGrid(*grid);
    grid->Refresh();
}

void AdminManagerView::OnStatistic()
{
    const int rows = Grid() ? Grid()->GetRowCount() - 1 : 0;
    ShowMessage(std::string(QString::asprintf("Number:%d\r\n", rows).toStdString()) + StatisticLines());
}

// --- export ---

void AdminManagerView::OnExportCsv()
{
    if (Grid())
        m_export.ExportByDialog(this, [this] { return ListRows(); });
}

ListCsvWriter::Rows AdminManagerView::ListRows() const
{
    const CGridCtrl& grid = *Grid();
    ListCsvWriter::Rows rows;
    for (int col = 0; col < grid.GetColumnCount(); ++col)
        rows.header.push_back(grid.GetItemText(0, col));
    rows.ids = RowIds();
    // Each line from its record, written or not: no cell is made for the file.
    rows.texts = [this](uint32_t id, QStringList& texts) { return RecordTexts(id, texts); };
    return rows;
}

bool AdminManagerView::RecordTexts(uint32_t id, QStringList& texts) const
{
    if (m_admin.idColumn)
        texts[0] = QString::number(id);
    return RowTextsOf(id, texts);
}

void AdminManagerView::OnAutoExport()
{
    if (!m_autoExportBox)
        return;
    if (m_autoExportBox->isChecked()) {
        if (m_export.AskToStart()) {
            OnFilter();
            LockForExport(true);
        } else {
            m_autoExportBox->setChecked(false);
        }
    } else {
        LockForExport(false);
    }
    ManagerGridExport::StoreSwitch(kAutoExportSection, m_admin.autoExportKey, m_autoExportBox->isChecked());
}

void AdminManagerView::LockForExport(bool locked)
{
    std::vector<QWidget*> controls = OwnExportLocked();
    for (QPushButton* button : m_buttons)
        controls.push_back(button);
    for (QWidget* field : m_fields.Fields())
        controls.push_back(field);
    for (QWidget* control : controls) {
        if (!locked && m_rightsLocked.count(control))
            continue;
        // A branch-bound user's branch combo stays as the rights left it.
        if (!locked && control == m_fields.Branch() && CurrentTrader.branchId != 0)
            continue;
        control->setEnabled(!locked);
    }
}

void AdminManagerView::OnMinute()
{
    if (m_autoExportBox && m_autoExportBox->isChecked() && Grid())
        m_export.Tick(ListRows());
}

void AdminManagerView::OnTimer(int id)
{
    if (id == kMinuteTimer) {
        OnMinute();
        return;
    }
    TraderManagerView::OnTimer(id);
}

// --- rows and clicks ---

uint32_t AdminManagerView::RowId(int row) const
{
    return m_index.IdAt(row);
}


std::vector<int> AdminManagerView::SelectedRows() const
{
    return Grid()->GetSelectedRowsInOrder(1);
}

int AdminManagerView::FocusRow() const
{
    const CCellID focus = Grid()->GetFocusCell();
    return focus.row >= 1 && focus.row < Grid()->GetRowCount() ? focus.row : -1;
}

void AdminManagerView::OnGridNotification(int code, int row, int col)
{
    if (!Grid() || row < 1 || row >= Grid()->GetRowCount())
        return;
    if (code == NM_CLICK && col == 0) {
        WriteIfPending(row);
        CopyRowToPanel(row);
    } else if (code == NM_RCLICK) {
        QString symbol;
        uint32_t account = 0;
        if (RowLink(row, symbol, account)) {
            LinkSymbol(symbol);
            LinkAccount(account);
        }
    } else if (code == NM_DBLCLK) {
        OnRowDoubleClick(row);
    }
}
