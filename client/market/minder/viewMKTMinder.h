#pragma once

#include "client/market/MarketPanes.h"
#include "client/market/minder/MinderColumns.h"
#include "client/market/minder/MKTMinderSettings.h"
#include "client/market/minder/MinderSettings.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGridCtrlEx;
class ColumnsHelper;
class IssueInfo;
class OptInfo;
class QMenu;
class QTimer;
struct MinderChange;
struct MinderFigures;

// What the Config command hands the configuration dialog and takes back after OK: the
// dialog edits the column layout in place and stores the look itself.
struct MinderConfigRequest
{
    ColumnsHelper* columns = nullptr;
    MKTMinderSettings look;
    QString name; // the list's name, the frame's window text
    int list = 0;
    QWidget* parent = nullptr;
};

// A market-watch list: a grid of symbols, one per row, with their level-1 figures
// redrawn twice a second from the market records. Row 0 holds the headers, column 0
// the row headings; a row with an empty Symbol cell is a blank row. The symbols, their
// notes, the list's name and (per list or shared) its columns live in the list's
// MarketWatch element of the settings file. Every symbol a row holds is one quote
// subscription request of the frame; SetRowSymbol is the only road that changes one.
class viewMKTMinder : public QWidget, public IMarketMinderPane
{
public:
    static constexpr int kGridId = 59648;

    // The view's commands (pop-up MKTMinder and the Config command).
    enum class Command
    {
        SortAsc = 32832,
        SortDec = 32986,
        DeleteRow = 33264,
        InsertRow = 33265,
        LoadStocks = 33262,
        SaveStocks = 33263,
        Config = 32987,
        ExpandCols = 33267,
        FitInScreen = 33268,
        ArmMove = 32833,
        ShowHiddenColumns = 32844,
    };

    explicit viewMKTMinder(QWidget* parent);
    ~viewMKTMinder() override;

    // --- IMarketMinderPane ---
    QWidget* Widget() override { return this; }
    void Init(int list) override;
    int Section() const override { return m_list; }
    void SetDetached(bool detached) override { m_detached = detached; }
    void SaveColumns() override;
    void SaveSymbols() override;
    void AddChartSymbols(const std::vector<std::string>& symbols) override;
    void Reload() override;
    void ReloadColumns() override;
    void InsertRowIfEmpty() override;
    void ReleaseRows() override;

    // Ids outside the view's commands are ignored.
    void OnCommand(int id);

    // Puts a symbol into the last row and leaves a blank row after it while the list
    // has room; a full list has its last symbol replaced.
    void AddSymbol(const QString& symbol);
    // Gives `row` the symbol (upper case) or, for an empty one, clears it: the old
    // text's request is given back, the new one's taken and linked. Returns 0.
    int SetRowSymbol(int row, const QString& oldSymbol, QString symbol);
    // Redraws the rows of the record; returns the rows drawn.
    int UpdateStock(const IssueInfo& record);
    // Redraws the option's rows; returns the grid's row count.
    int UpdateOption(const OptInfo& record);
    // The refresh tick: every symbol row from its record, then one repaint.
    void RefreshAll();
    // Stores the frame's window text as the list's name, in the main menu's item of
    // the list and at the chart library.
    void RenameList();
    void ApplyStyle();

    CGridCtrlEx& Grid() const { return *m_grid; }
    ColumnsHelper& Columns() const { return *m_columns; }
    const MKTMinderSettings& Look() const { return m_look; }
    // The grid column of a named column; -1 when hidden.
    int ColumnOf(const char* name) const;
    int SymbolColumn() const;
    QString SymbolAt(int row) const;
    bool IsRefreshing() const;

    // --- what tests and the shell put in place of the modal steps ---
    // Picks a stock-list file (`save`: for writing); empty when cancelled.
    std::function<QString(bool save)> chooseFile;
    // Runs the context menu at a screen point.
    std::function<void(QMenu& menu, QPoint point)> runMenu;
    // Runs the configuration dialog; true on OK.
    std::function<bool(MinderConfigRequest& request)> runConfig;

    // The market records a row may show, held by the market model.
    struct RowRecord
    {
        const IssueInfo* stock = nullptr;
        const OptInfo* option = nullptr;
    };

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // --- symbols and settings ---
    void DefineColumns();
    void LoadSymbols();
    // The rows of a Symbols element that have a place on the list, in the file's order.
    std::vector<MinderSymbol> StoredSymbols(const pugi::xml_node& symbols) const;
    // The stored rows again, as the file now holds them, after a save of what was typed.
    void ReloadRows();
    // ReloadRows once control is back in the event loop.
    void ReloadRowsLater();
    // The rows that hold a symbol, as the Symbols element keeps them.
    std::vector<MinderSymbol> ListedSymbols() const;
    void CutGrid();
    // Cuts the grid to its header, puts the layout on it and loads the stored rows.
    void RebuildRows();
    // Gives back the requests of every symbol row, then cuts the grid to its header.
    void DropRows();
    void AppendBlankRow(bool focus);
    int RowLimit() const;
    int SubscriptionCount() const;
    QString FrameText() const;

    // --- drawing ---
    void StyleRow(int row);
    void ShowRow(int row, const MinderFigures& figures);
    void ShowChange(int row, MinderColumn changeColumn, MinderColumn percentColumn, const MinderChange& change);
    RowRecord CachedRecord(int row) const;
    void CacheRecord(int row, RowRecord record);
    void ApplyHebrewFont();

    // --- editing ---
    void OnNotification(int code, int row, int col);
    void OnBeginEdit(int row, int col);
    void OnEndEdit(int row, int col);
    void OnRightClick(int row, int col);
    void OnLeftClick(int row, int col);
    int LinkSymbolAt(int row, int col, int span, int param);
    void ShowMenu(int col);
    void Sort(bool ascending);
    void DeleteRows();
    void InsertRow();
    void LoadStocks();
    void SaveStocks();
    void OnConfig();
    void OnFitTimer();
    // Fits every shown column to its title and cells, and each figure column at least
    // to its field's widest text.
    void FitColumns();
    void ArmMove();
    void MoveStep(int row, int col);
    void ShowHiddenColumns();

    CGridCtrlEx* m_grid;
    std::unique_ptr<ColumnsHelper> m_columns;
    QTimer* m_refreshTimer;
    QTimer* m_fitTimer;
    bool m_detached = false;
    // No stored layout: the columns are fitted when the rows are made.
    bool m_fitPending = false;
    MKTMinderSettings m_look;
    int m_moveMode = 0; // 0 none, 1 columns, 2 rows
    int m_moveFirst = 0;
    int m_moveLast = 0;
    int m_list = 0;
    bool m_bound = false;
    QString m_oldSymbol;
    // Item data of a row's column-0 cell: 1 + index here (0: nothing cached).
    std::vector<RowRecord> m_records;
    // The list as last read from or written to the settings.
    std::vector<MinderSymbol> m_savedSymbols;
    int m_recordMoved = 0; // the settings store's listener
    bool m_reloadPending = false;
};
