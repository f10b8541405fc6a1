#pragma once

#include "client/managers/grids/BatchedCommand.h"
#include "client/managers/grids/ManagerFilter.h"
#include "client/managers/grids/ManagerFilterPanel.h"
#include "client/managers/grids/ManagerGridExport.h"
#include "client/managers/grids/OrderRowIndex.h"
#include "client/managers/grids/TraderManagerView.h"
#include "ui/grid/CGridCtrl.h"

#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

class QCheckBox;
class QGridLayout;
class QPushButton;

// The back-office member of the manager grid family (orders, trades, positions,
// tickets of the whole firm or the user's branch): the read-only grid on the left, a
// panel of filter fields and action buttons on the right.
//
// The grid lists the records of one store that pass the screen's ManagerFilter.
// Filter reads the panel and rebuilds the rows in one pass; the record notifiers bring
// each change into its row through UpdateRecord. An id index keeps each row's record id
// and finds its row across inserts, deletes and sorts; a written row also shows the id
// in column 0 (as text and as cell data). Only the top rows and the rows shown are
// written: the rest of a large fill, the records arriving below the top rows and the
// rows that records arriving on top push down out of them hold no cells at all, and
// are written when they come into view. Sort orders them by the texts their records
// would show, writing none; a print writes them for the print alone (CompleteRows).
// Export To CSV and the minute export write no cell: each line is made from its record
// when its part of the file is written (RowTextsOf). Fit ranks the rows it
// does not hold by the texts they would show (RankForFit) and writes only each
// column's few widest, one row at a time, keeping none of them.
//
// Common commands: Filter, Sort, Clear, Fit, Statistic, Print, Export To CSV and the
// minute AutoExport (timer 101).
class AdminManagerView : public TraderManagerView
{
public:
    static constexpr int kMinuteTimer = 101, kMinuteMs = 60000;
    static constexpr const char* kAutoExportSection = "AutoExport";
    // The top rows that keep every cell written: more than any screen shows.
    static constexpr int kRowsWrittenAtOnce = 200;
    // The rows Fit takes in one turn of the event loop; a longer list is fitted a part
    // per turn and the widths are given at the last part.
    static constexpr int kFitRowsPerTurn = 10000;

    // What one back-office screen is, beyond the family's Traits.
    struct AdminTraits
    {
        // The AutoExport key and minute file; null: no automatic export.
        const char* autoExportKey = nullptr;
        const char* autoExportFile = nullptr;
        const char* autoExportId = nullptr;
        // The Fit and Statistic buttons.
        bool fit = true;
        bool statistic = true;
        // The Export To CSV button.
        bool exportCsv = true;
        // Columns sorted by the numeric value of their text.
        std::vector<int> numericColumns;
        // New rows go on top (otherwise they are appended).
        bool newRowsOnTop = true;
        // Column 0 shows the record's id (otherwise what the screen writes there, and
        // ranks there for Fit).
        bool idColumn = true;
    };

    AdminManagerView(const Traits& traits, AdminTraits admin, QWidget* parent = nullptr);

    // The family's Traits the back-office screens share: no timer 100, the plain
    // header, an empty grid until Filter, the blob's widths read as far as it holds
    // them and never past the grid's columns.
    static Traits BackOfficeTraits(bool extendedGrid);
    ~AdminManagerView() override;

    // --- the commands ---
    void OnFilter();
    void OnSort();
    void OnClear();
    // Fit: the first part at once, the rest a part per turn (a new Fit or fill drops a
    // fit under way).
    void OnFit();
    bool IsFitting() const { return m_fit != nullptr; }
    void OnStatistic();
    void OnExportCsv();
    void OnAutoExport();
    // A minute of timer 101: the automatic export when it is on.
    virtual void OnMinute();

    const ManagerFilter& Filter() const { return m_filter; }
    ManagerFilterPanel& FilterPanel() { return m_fields; }
    const ManagerFilterPanel& FilterPanel() const { return m_fields; }
    ManagerGridExport& Export() { return m_export; }
    QCheckBox* AutoExportBox() const { return m_autoExportBox; }
    // A button of the panel by its control id (the shared fields' own buttons
    // included); null when the screen has none.
    QPushButton* Button(int id) const;

    // The data row of a record id through the index; -1 when it has none.
    int RowOf(uint32_t id) const { return m_index.Row(id); }
    // The row count the index holds matches the grid, every id is at its row, and each
    // written row shows its own id.
    bool IndexAgreesWithGrid() const;

    void OnTimer(int id) override;
    void OnGridNotification(int code, int row, int col) override;
    // Writes every waiting row for a reading of the whole grid (a print), keeping none:
    // their cells go again on the next turn.
    void CompleteRows() override;
    // Data rows whose cells wait to be written.
    int UnwrittenRows() const;
    // Whether the data row's cells are written (otherwise it holds none yet).
    bool IsWritten(int row) const { return m_written.count(RowId(row)) != 0; }

protected:
    // --- hooks of a member screen ---
    // The screen's own fields and buttons, through AddField / AddButton and the shared
    // fields of FilterPanel().
    virtual void BuildPanel() = 0;
    // Filter's checks of the screen's own fields before the shared ones are read; false
    // (after its message) leaves the filter as it was.
    virtual bool CheckOwnCriteria() { return true; }
    // Reads the screen's own criteria after the shared ones passed, storing them when
    // they pass too; false (after its message) leaves the filter as it was.
    virtual bool ReadOwnCriteria() { return true; }
    // The screen's own fields back to their opening values.
    virtual void ClearOwnFields() {}
    // The ids of the store's records that pass the filter, in the store's order.
    virtual std::vector<uint32_t> FilteredIds() const = 0;
    // Whether the record passes (false for a record that is gone).
    virtual bool Passes(uint32_t id) const = 0;
    // Writes the columns of the record whose bits are in `mask`.
    virtual void WriteCells(int row, uint32_t id, uint32_t mask) = 0;
    // The texts of every column of the record's row as WriteCells writes them (`texts`
    // comes with one per column, column 0 holding the id), making no cell; false when
    // the record is gone.
    virtual bool RowTextsOf(uint32_t id, QStringList& texts) const = 0;
    // Fit over a row waiting to be written: ranks the screen's columns in `fit` by the
    // texts WriteCells would write (RankRow), writing no cell, column 0 too unless it
    // shows the id; false when the screen does not (the row is then written for the fit
    // and freed again).
    virtual bool RankForFit(CGridCtrl::ColumnFit&, int, uint32_t) const { return false; }
    // The Statistic lines after "Number:%d\r\n", each ending "\r\n".
    virtual std::string StatisticLines() const { return {}; }
    // A left click on column 0 of a data row: the row's values into the panel.
    virtual void CopyRowToPanel(int) {}
    // A right click on a data row: the symbol and account it links; false: none.
    virtual bool RowLink(int, QString&, uint32_t&) const { return false; }
    virtual void OnRowDoubleClick(int) {}
    // The screen's action buttons and own fields that AutoExport locks.
    virtual std::vector<QWidget*> OwnExportLocked() const { return {}; }
    // A record's row was written and keeps its cells (it is shown or near the top), or
    // stopped keeping them (it left the grid, or the top rows and the screen); not
    // called for the rows a fill writes, nor for a row written only to be read.
    virtual void OnRowKept(uint32_t) {}
    virtual void OnRowLetGo(uint32_t) {}
    // A fill wrote its rows: WrittenRecords() holds them.
    virtual void OnRowsRefilled() {}

    // --- helpers for the screens ---
    // The grid's `count` columns with their header texts, fitted to them.
    template <class Title>
    static void SetHeaderRow(CGridCtrl& grid, int count, Title title)
    {
        SetColumnCount(grid, count);
        for (int col = 0; col < count; ++col)
            SetHeaderText(grid, col, title(col));
        FitToHeaders(grid);
    }
    // Criteria a screen takes from elsewhere than its panel (its layout blob).
    void SetFilter(ManagerFilter filter) { m_filter = std::move(filter); }
    // The shared rules of a record change: a new passing record gets a new row with
    // every column; a row whose record stopped passing goes; else the masked columns.
    void UpdateRecord(uint32_t id, uint32_t mask);
    // Removes the record's row whatever the filter says (a record on its way out).
    void RemoveRecordRow(uint32_t id);
    // Walks FilteredIds into the rows in one pass: in the order adding each record as a
    // new row gives (the last walked on top, or the first when rows are appended).
    void FillFromStore();
    // The panel the screen's fields and buttons go on (BuildPanel makes them there).
    QWidget* PanelWidget() const { return m_panelWidget; }
    void AddField(const char* label, QWidget* field);
    QPushButton* AddButton(int id, const char* caption);
    // A button the user's rights disable: AutoExport never enables it again.
    void DisableByRights(QWidget* control);
    // The distinct data rows of the selected cells, in row order.
    std::vector<int> SelectedRows() const;
    // The data row of the focus cell; -1 when none.
    int FocusRow() const;
    // The record id of a data row (through the index).
    uint32_t RowId(int row) const;
    // The record ids of every data row, top to bottom, and of the data rows `rows`
    // (top to bottom, as SelectedRows gives them): one walk down the index.
    std::vector<uint32_t> RowIds() const { return m_index.TopToBottom(); }
    std::vector<uint32_t> RowIds(const std::vector<int>& rows) const { return m_index.IdsAt(rows); }
    // The records whose rows keep their cells.
    const std::unordered_set<uint32_t>& WrittenRecords() const { return m_written; }
    // A confirmed command's requests for many records, a batch per turn of the event
    // loop (OrderRequestBatches): `act` for each id in order, the first batch at once.
    // They go on after the screen closes, so `act` holds nothing of the screen.
    static void RunBatched(std::vector<uint32_t> ids, std::function<void(uint32_t)> act)
    {
        OrderRequestBatches().Run(std::move(ids), std::move(act));
    }

    void LoadSettings() override {}
    COLORREF Background() const override;
    const std::string& FontText() const override;
    void Fill() override { FillFromStore(); }
    void OnConfig() override {}
    QWidget* CreatePanel() override;
    void OnSetUp() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void SetColumnCount(CGridCtrl& grid, int count);
    static void SetHeaderText(CGridCtrl& grid, int col, const char* title);
    static void FitToHeaders(CGridCtrl& grid);
    // Writes every cell of the row: the id in column 0, then the screen's columns.
    void WriteRowCells(int row, uint32_t id);
    // Writes the row's cells and keeps them (OnRowKept, outside a fill).
    void WriteRow(int row, uint32_t id);
    // Frees a kept row's cells (OnRowLetGo).
    void LetGo(int row, uint32_t id);
    // Writes the row's cells when they wait to be.
    void WriteIfPending(int row);
    // Frees the row's cells, to be written again when it comes into view; a row on
    // screen keeps them.
    void LeaveUnwritten(int row);
    // Frees the row's cells.
    void DropCells(int row);
    // The list as the exports write it: the titles, the rows' records top to bottom,
    // and each record's texts.
    ListCsvWriter::Rows ListRows() const;
    // The texts of every column of the record's row, as written, making no cell; false
    // when the record is gone.
    bool RecordTexts(uint32_t id, QStringList& texts) const;
    void EraseRow(int row, uint32_t id);
    void LockForExport(bool locked);
    // The next part of the fit under way; the widths after the last.
    void FitPart();

    AdminTraits m_admin;
    ManagerFilter m_filter;
    ManagerFilterPanel m_fields;
    ManagerGridExport m_export;
    OrderRowIndex m_index;
    // The records whose rows are written: the top rows, the rows shown, and every
    // row once a command wrote them all.
    std::unordered_set<uint32_t> m_written;
    bool m_filling = false;
    // A Fit under way: the rows' records top to bottom at the press and the next place
    // (from 0) to take. A row ranked without being written is ranked under its place + 1,
    // and found again by its record when the last part writes the widest.
    struct FitRun
    {
        explicit FitRun(CGridCtrl& grid) : fit(grid) {}
        CGridCtrl::ColumnFit fit;
        std::vector<uint32_t> ids;
        size_t next = 0;
    };
    std::unique_ptr<FitRun> m_fit;
    QWidget* m_panelWidget = nullptr;
    QGridLayout* m_fieldLayout = nullptr;
    QGridLayout* m_buttonLayout = nullptr;
    QCheckBox* m_autoExportBox = nullptr;
    std::vector<QPushButton*> m_buttons;
    std::set<QWidget*> m_rightsLocked;
};
