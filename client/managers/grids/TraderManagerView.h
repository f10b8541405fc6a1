#pragma once

#include "client/managers/grids/GridRowIndex.h"
#include "client/managers/grids/ManagerGridLayout.h"
#include "records/Notifier.h"
#include "ui/ColorRef.h"
#include "ui/controls/IControlTimers.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

class CGridCtrl;
class CGridCtrlEx;
struct itemAcctLink;

// The base of the manager grid screens (accounts, positions, active orders,
// executions, and through AdminManagerView the back-office managers): one grid
// (control id 59648) over the whole view, or left of a form screen's panel, with the custom scroll
// bars, the dark header, the FONT rule, the column part of the layout blob, the
// shared commands, the batched fill, the row cap with its caption marker, the
// visibility and link rules, and timer 100 for the screen's periodic work.
//
// A screen derives from it, says what it is (Traits) and supplies its settings,
// columns, rows and commands through the hooks below. OnInitialUpdate runs the
// creation in the family's order: settings, grid, columns, styles, fill, font and
// colours, timer 100.
//
// Timers run through the controls' timer seam (ControlTimers), so tests drive them.
class TraderManagerView : public QWidget, public ITimerClient
{
public:
    static constexpr int kGridId = 59648;
    static constexpr int kPeriodicTimer = 100, kFillTimer = 101;
    static constexpr int kFillBatch = 52, kFillPeriodMs = 50;
    // Rows of the capped screens, header included.
    static constexpr int kRowLimit = 2500;

    // The commands every screen of the family knows (menu 210 texts).
    enum class Command : int
    {
        Print = 32852,
        Config = 32853,
        SortAsc = 32861,
        SortDesc = 32862,
        ExpandCols = 33342,
        FitInScreen = 33343,
    };
    // A command of the family or of one screen as its menu id.
    template <class CommandEnum>
    static constexpr int CommandId(CommandEnum command)
    {
        return static_cast<int>(command);
    }
    // The change mask of a new row: every field is written.
    static constexpr uint32_t kAllBits = 0xFFFFFFFFu;

    // What a screen of the family is.
    struct Traits
    {
        // CGridCtrlEx (header-click sort, key notifications) instead of CGridCtrl.
        bool extendedGrid = false;
        // The FONT text applies only while built-in English texts are in use.
        bool fontOnlyInEnglish = false;
        // Period of timer 100; 0: no timer 100.
        int periodMs = 1000;
        // Sort Asc / Sort Dec (32861, 32862) or Expand Cols / Fit In Screen (33342, 33343).
        bool sortCommands = false;
        bool fitCommands = false;
        // Rows are cut to kRowLimit with the caption marker.
        bool rowCap = false;
        // Double buffering on and focus-cell tracking off.
        bool trackFocusOff = false;
        managergridlayout::NegativeWidth negativeWidth = managergridlayout::NegativeWidth::RepeatLast;
        // Widths past the grid's columns are skipped (otherwise they are offered to the
        // grid, which refuses them).
        bool skipExtraWidths = false;
        // A cut column part gives the widths it holds (otherwise none of them).
        bool partialWidths = false;
        // The grid's own light header instead of the dark one.
        bool plainHeader = false;
        // The rows are filled when the view is set up (otherwise the grid opens empty).
        bool fillAtOpening = true;
        // The rows are records of the current trader's linked accounts: a link the
        // administration removes takes its account's rows out (AccountOfRow). The
        // back-office screens list the firm's records, which no link of the user holds.
        bool linkedAccounts = false;
    };

    // One item of a context menu; id 0 is a separator.
    struct MenuItem
    {
        int id = 0;
        QString text;
        bool enabled = true;
        bool checked = false;
    };

    explicit TraderManagerView(const Traits& traits, QWidget* parent = nullptr);
    ~TraderManagerView() override;

    // Creates the grid and fills it (once; a second call does nothing).
    void OnInitialUpdate();
    bool IsSetUp() const { return m_grid != nullptr; }

    CGridCtrl* Grid() const { return m_grid; }
    QWidget* Panel() const { return m_panel; }
    // The grid as CGridCtrlEx; null for screens with a plain grid.
    CGridCtrlEx* GridEx() const;
    const Traits& GetTraits() const { return m_traits; }

    // Cleared when a screen layout gives the column widths.
    bool AutoSizePending() const { return m_autoSizePending; }
    void SetAutoSizePending(bool on) { m_autoSizePending = on; }

    // --- the column part of the layout blob ---
    // The column count and widths; returns the bytes written (0 when they do not fit).
    int SaveLayoutPart(uint8_t* at, int capacity) const;
    // Sets the widths stored at `at` (`length` bytes) by the screen's negative-width
    // rule and clears the auto-size-pending flag; returns the bytes used (0 when the
    // part is not all there: then nothing changes).
    int LoadLayoutPart(const uint8_t* at, int length);

    // Whether record notifications reach this view: the frame's view while attached,
    // the twin's while detached.
    void SetReceiving(bool on) { m_receiving = on; }
    bool IsReceiving() const { return m_receiving; }

    // A command of the context menu (or a test). True when the view knows the id.
    // A screen handles its own ids and passes the rest here.
    virtual bool OnCommand(int id);
    // The view of a detached twin came back: the frame's view rebuilds what it missed.
    // Default: Refill.
    virtual void OnReattach();
    // Writes every cell a screen left for later, before the whole grid is read (print,
    // export). Default: every cell is always written.
    virtual void CompleteRows() {}
    // Stops a running fill, empties the rows and fills again.
    void Refill();
    // The context menu for a right click on `row` (-1: no data row), as shown.
    virtual std::vector<MenuItem> ContextMenu(int row) const;
    // A grid notification (NM_CLICK, NM_RCLICK, NM_KEYDOWN, ...).
    virtual void OnGridNotification(int code, int row, int col);

    // --- the batched fill ---
    // Passes `ids` (a snapshot taken by the caller of the records that get rows) to
    // `pass` 52 at a time: the first batch now, every further one on timer 101 at 50 ms,
    // which is killed when the snapshot is exhausted. The ids go oldest (lowest) first, so
    // that the newest rows end on top; a capped screen passes only the newest ids its
    // rows keep. `pass` looks each id up itself, so records gone since the snapshot are
    // skipped. A running fill is replaced.
    void StartBatchedFill(std::vector<uint32_t> ids, std::function<void(uint32_t)> pass);
    void StopFill();
    bool IsFilling() const { return !m_fillIds.empty(); }

    // The view's window text (list mode, filter words, row-cap marker).
    QString CaptionText() const { return windowTitle(); }

    // --- rules of the family ---
    // A record is visible when the current trader has a link to its account or entered it.
    static bool IsVisibleRecord(uint32_t accid, uint32_t entrid);
    // The accounts the current trader is linked to with a non-zero flag word, in id order
    // (a walk over every order asks std::binary_search for each order's account).
    static std::vector<uint32_t> LinkedAccounts();
    // Whether the grid notification `code` is the linking click by MouseClickMode
    // (1: left click, 0: right click).
    static bool IsLinkClick(int code);

    void OnTimer(int id) override;

protected:
    // --- hooks ---
    // Reads the screen's settings with the colour defaults.
    virtual void LoadSettings() = 0;
    virtual COLORREF Background() const = 0;
    virtual const std::string& FontText() const = 0;
    // Defines the columns and header texts (row 0 exists).
    virtual void SetUpColumns(CGridCtrl& grid) = 0;
    // Fills the rows (the capped screens through StartBatchedFill).
    virtual void Fill() = 0;
    // Applies the screen's colours to the cells (after the font).
    virtual void ApplyColours() {}
    // Timer 100. The capped screens' default refreshes the caption marker.
    virtual void OnPeriodic();
    // Command 32853.
    virtual void OnConfig() = 0;
    // The panel of a form screen, right of the grid; null (the default): the grid
    // covers the view. Made once, right after the grid.
    virtual QWidget* CreatePanel() { return nullptr; }
    // The last step of OnInitialUpdate.
    virtual void OnSetUp() {}
    // The account of a data row of a screen of linked accounts; 0 for none.
    virtual uint32_t AccountOfRow(int) const { return 0; }
    // The widest text a trading day brings to column `col`, which the column's first fit
    // keeps room for; null for none.
    virtual const char* WidestText(int) const { return nullptr; }

    // --- helpers for the screens ---
    // The grid font from FONT by the screen's rule; false when nothing was applied.
    bool ApplyFont();
    // Header cells of columns first..last in the emphasised header font.
    void EmphasiseHeaders(int first, int last);
    // The top data row whose item data in `col` equals `key`; -1 when none. Found through
    // an index of the rows by that column, which follows the rows the helpers below
    // insert, delete and cut, and reads the rows again after they moved another way.
    int FindRow(int col, uint32_t key) const;
    // A new row at the top (row 1), or appended when only the header is there.
    int InsertTopRow(const QString& heading);
    // The same for a record FindRow(col, key) found no row for: the row's data word in
    // `col` is the key.
    int InsertTopRow(const QString& heading, int col, uint32_t key);
    // A new last row for a record FindRow(col, key) found no row for, keyed the same way.
    int AppendRow(const QString& heading, int col, uint32_t key);
    // Deletes a data row FindRow found.
    void DeleteFoundRow(int row);
    // The owner wrote data words (none of them a key) of the row FindRow found or the
    // keyed InsertTopRow made, and moved no row: the index stays as it is.
    void FoundRowDataWritten();
    // Cuts the grid to kRowLimit rows (taking the extra rows off the bottom, where they
    // are usually off screen), then updates the caption marker.
    void CapRows();
    // Appends "  (>= 2500)" to the window text once the grid holds kRowLimit rows.
    void UpdateCaptionMarker();
    // Repaints after a row update: fits the columns while auto-size is pending, else
    // only the row. An inserted row needs nothing more: the grid moved the rows below
    // it on screen and paints the strip it uncovered.
    void ShowRowChange(int row, bool inserted);
    // While the columns wait for their one fit and the grid holds data rows: fits
    // them to their titles and rows and clears the wait; true when it fitted them.
    bool FitColumnsIfPending();
    // The first fill of a new view, while the columns wait for their one fit: they widen
    // to their titles and the top `rows` data rows (about what the screen shows), and
    // stop waiting; later texts keep the widths until the user fits.
    void WidenColumnsToFirstFill(int rows);
    // Every column as wide as its WidestText needs; never narrows one.
    void WidenToWidestTexts();
    // Widens the columns to fill the grid; never narrows them below their widths.
    static void WidenColumnsToGrid(CGridCtrl& grid);
    // Empties the data rows, keeping the header.
    void ClearRows();
    // Text and background of every cell of a row.
    void ColourRow(int row, COLORREF text, COLORREF back);
    // The header texts of a column table (entries with `title` and `langKey`, the
    // language text replacing the title where there is one); sets the column count.
    template <class Columns>
    void SetHeaders(CGridCtrl& grid, const Columns& columns)
    {
        SetColumns(grid, static_cast<int>(std::size(columns)));
        int col = 0;
        for (const auto& column : columns)
            SetHeader(grid, col++, column.title, column.langKey);
    }
    // Sort Asc / Sort Dec over the selection (nothing without a selection).
    void Sort(bool ascending);
    // Clears the selection and the focus cell.
    void ClearSelection();
    // Publishes a symbol or an account to the frame's link group.
    void LinkSymbol(const QString& symbol);
    void LinkAccount(uint32_t accountId);
    // The pop-up items of menu 210 with language texts: `entries` in order, a null
    // text for a separator.
    struct MenuEntry
    {
        int id;
        const char* text;
        const char* langKey;
    };
    static std::vector<MenuItem> MenuFrom(const std::vector<MenuEntry>& entries);
    static void RemoveItems(std::vector<MenuItem>& items, std::initializer_list<int> ids);
    static void GreyItems(std::vector<MenuItem>& items, std::initializer_list<int> ids);

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The panel's controls keep the room they need; the grid may shrink to nothing.
    QSize minimumSizeHint() const override;

private:
    // The grid over the view, or left of the panel.
    void LayOut();
    static void SetColumns(CGridCtrl& grid, int count);
    static void SetHeader(CGridCtrl& grid, int col, const char* title, const char* langKey);
    void RunFillBatch();
    // Gives the new `row` its key and tells the index.
    int KeyNewRow(int row, int col, uint32_t key);
    void ShowContextMenu(int row);
    void RemoveAccountRows(uint32_t accountId);

    Traits m_traits;
    CGridCtrl* m_grid = nullptr;
    QWidget* m_panel = nullptr;
    bool m_autoSizePending = true;
    bool m_receiving = true;
    std::vector<uint32_t> m_fillIds;
    size_t m_fillNext = 0;
    std::function<void(uint32_t)> m_fillPass;
    // The rows by the item data of the column FindRow was last asked for.
    mutable int m_keyColumn = -1;
    mutable GridRowIndex<uint32_t> m_rows = RowsByData(0);
    ListenerScope<const itemAcctLink&, int> m_linkListener;
};
