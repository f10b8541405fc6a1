#pragma once

#include "client/managers/grids/GridRowIndex.h"
#include "client/managers/grids/ManagerGridExport.h"
#include "records/FigureMoves.h"
#include "records/Notifier.h"
#include "ui/controls/IControlTimers.h"

#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGridCtrl;
class QComboBox;
class QLabel;
class QPushButton;
struct SymExpoObj;
struct itemPosition;

// The firm's exposure per symbol: the main grid lists the exposure entries (after Show
// All, or as positions change), the long and short grids the positions of the entry
// drilled into. Prices and values of the main grid follow the quotes every two seconds.
class viewAdmSymExpo : public QWidget, public ITimerClient
{
public:
    enum Column { kRef, kSymbol, kTotal, kLong, kShort, kPrice, kValue, kColumns };
    enum PositionColumn { kPosRef, kPosSymbol, kPosAccount, kPosType, kPosShares, kPosPrice, kPosValue };
    enum class Command { ShowAll = 2043, Close = 2042, Refresh = 1037, Export = 2064 };
    static constexpr int kMainGridId = 2045, kLongGridId = 1138, kShortGridId = 1139;
    static constexpr int kTimerId = 100, kTimerMs = 2000;
    // The opening takes this many positions into the list, and Show All lists this many
    // rows, a turn of the event loop, so that a firm of 100,000 symbols never holds the
    // interface for long.
    static constexpr size_t kRowsPerTurn = 2000;

    explicit viewAdmSymExpo(QWidget* parent = nullptr);
    ~viewAdmSymExpo() override;

    // The buttons' row and the grids whole (Tile keeps the window at least this size).
    QSize minimumSizeHint() const override;

    // Builds the exposure list again and subscribes its symbols, a part per turn, sets the
    // grids up (the main grid stays empty until Show All) and starts the price timer.
    void OnInitialUpdate();
    // Ids arriving as ints; unknown ones are ignored.
    void OnCommand(int id);
    // Lists every entry in symbol order, a part per turn when there are many; the columns
    // are fitted and the rows sorted by symbol once every entry has its row.
    void OnShowAll();
    // Whether Show All has entries left to list or its fit and sort to do, or waits for
    // the list being built.
    bool IsListing() const { return !m_listing.empty() || m_showAllWaiting; }
    void OnRefresh();
    void OnExport();
    void OnTimer(int id) override;
    // The drill-down into the entry of the main grid's focus row.
    void OnMainItemChanged();
    void OnPositionChanged(const itemPosition& position);

    CGridCtrl& MainGrid() const { return *m_main; }
    CGridCtrl& LongGrid() const { return *m_long; }
    CGridCtrl& ShortGrid() const { return *m_short; }
    QComboBox* SortCombo() const { return m_sort; }
    QPushButton* Button(Command id) const;
    const SymExpoObj* Selected() const { return m_selected; }
    ManagerGridExport& Export() { return m_export; }
    // The main grid's row of the entry; -1 when it has none.
    int RowOf(const SymExpoObj& entry);

    // Close asks the frame to close.
    std::function<void()> closeRequested;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Adds the next kRowsPerTurn stored positions to the exposure list and watches its
    // new entries; the rest on the next turns, then a Show All pressed meanwhile.
    void BuildPart();
    // Makes the market records of the entries added since the last call and takes their
    // quotes.
    void WatchNewEntries();
    void SetUpGrids();
    void PlaceControls();
    // The room right of the main grid: the position grids and their gaps, at least and at
    // the window's width.
    int LeastRightGap() const;
    int RightGap() const;
    // The list is about to be freed: rows, selection and the timer's entries go.
    void DropEntries();
    // The next kRowsPerTurn entries of m_listing; the rest follow on later turns, then
    // the fit and sort (on a turn of their own after a long list).
    void ListPart();
    void FinishShowAll();
    int AppendRow(const SymExpoObj& entry);
    void WriteRow(int row, const SymExpoObj& entry);
    void WritePrice(int row, const SymExpoObj& entry);
    void DrillDown(const SymExpoObj& entry);
    const SymExpoObj* EntryOfRow(int row) const;

    CGridCtrl* m_main;
    CGridCtrl* m_long;
    CGridCtrl* m_short;
    QLabel* m_mainLabel;
    QLabel* m_longLabel;
    QLabel* m_shortLabel;
    QComboBox* m_sort;
    QPushButton* m_buttons[4];
    std::vector<std::string> m_watched; // the symbols whose quotes this screen took
    // The index of the first entry whose quotes are not taken yet.
    size_t m_watchNext = 0;
    // The exposure list is being built; Show All was pressed meanwhile.
    bool m_building = false;
    bool m_showAllWaiting = false;
    FigureMoves m_moves;
    const SymExpoObj* m_selected = nullptr;
    // Show All's entries (their indexes in symbol order) and the next one to list.
    std::vector<uint32_t> m_listing;
    size_t m_listNext = 0;
    bool m_listingQueued = false;
    bool m_initialised = false;
    ManagerGridExport m_export{"SymbolExposure.csv"};
    // The main grid's row of each entry, by its index (the reference column's data).
    GridRowIndex<uint32_t> m_mainRows = RowsByData(kRef);
    ListenerScope<const itemPosition&, uint32_t> m_positionListener;
    ListenerScope<> m_freeListener;
};
