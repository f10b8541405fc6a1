#pragma once

#include "client/managers/grids/GridRowIndex.h"
#include "client/managers/grids/ManagerGridExport.h"
#include "records/FigureMoves.h"
#include "records/Notifier.h"
#include "ui/controls/IControlTimers.h"

#include <QWidget>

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

    explicit viewAdmSymExpo(QWidget* parent = nullptr);
    ~viewAdmSymExpo() override;

    // The buttons' row and the grids whole (Tile keeps the window at least this size).
    QSize minimumSizeHint() const override;

    // Builds the exposure list again, subscribes its symbols through the frame, sets the
    // grids up (the main grid stays empty until Show All) and starts the price timer.
    void OnInitialUpdate();
    // Ids arriving as ints; unknown ones are ignored.
    void OnCommand(int id);
    void OnShowAll();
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
    void SetUpGrids();
    void PlaceControls();
    // The room right of the main grid: the position grids and their gaps, at least and at
    // the window's width.
    int LeastRightGap() const;
    int RightGap() const;
    // The list is about to be freed: rows, selection and the timer's entries go.
    void DropEntries();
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
    FigureMoves m_moves;
    const SymExpoObj* m_selected = nullptr;
    bool m_initialised = false;
    ManagerGridExport m_export{"SymbolExposure.csv"};
    // The main grid's row of each entry, by its index (the reference column's data).
    GridRowIndex<uint32_t> m_mainRows = RowsByData(kRef);
    ListenerScope<const itemPosition&, uint32_t> m_positionListener;
    ListenerScope<> m_freeListener;
};
