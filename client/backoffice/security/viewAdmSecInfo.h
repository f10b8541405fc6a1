#pragma once

#include "client/managers/grids/GridRowIndex.h"
#include "client/managers/grids/ManagerGridExport.h"
#include "records/Notifier.h"

#include <QWidget>

#include <string>

class CGridCtrl;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SecInfoFlagBoxes;
struct SecInfo;

// The security master ("Symbol Information"): lists the security records of one
// symbol or of one attribute, shows the selected one's attributes, sends their change
// (Commit) and new symbols (Add Symbol), and exports the list.
//
// The screen keeps the selected record's symbol, never the record: the per-logon reset
// frees the records, and the screen then forgets the selection and its rows.
class viewAdmSecInfo : public QWidget
{
public:
    enum ControlId
    {
        kGridId = 1585,
        kSearch = 1547,
        kCommit = 2088,
        kSort = 2035,
        kAddSymbol = 2009,
        kExport = 2064,
    };
    enum Column
    {
        kBlank,
        kSymbol,
        kMarket,
        kShortable,
        kShortableSize,
        kNonMarginable,
        kTradeable,
        kUnOpenable,
        kUnLiquid,
        kInEss,
        kTierSize,
        kFiftyFifty,
        kPhysicalSettle,
        kTsPilot,
        kColumnCount
    };

    explicit viewAdmSecInfo(QWidget* parent = nullptr);
    ~viewAdmSecInfo() override;

    CGridCtrl& Grid() const { return *m_grid; }
    QPushButton* Button(int id) const;
    ManagerGridExport& Export() { return m_export; }
    // The symbol of the selected record; empty when none.
    const std::string& Selected() const { return m_selected; }
    int CurrentFilter() const { return m_filter; }

    void OnSearch();
    void OnCommit();
    void OnSort();
    void OnAddSymbol();
    void OnExport();
    // A stored record changed (received from the order server).
    void OnSecInfoChanged(const SecInfo& record);
    // The grid's selection moved: the focus row's record into the details.
    void OnSelectionChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnFilterChanged(int index);
    void OnGridNotification(int code, int row);
    // The per-logon reset freed the records.
    void OnRecordsFreed();
    void ClearDetails();
    void WriteRow(int row, const SecInfo& record);
    // The new row's number.
    int AppendRow(const SecInfo& record);
    // The data row showing the symbol; -1 when none.
    int RowOf(const QString& symbol);
    bool Belongs(const SecInfo& record) const;

    CGridCtrl* m_grid = nullptr;
    QComboBox* m_filterCombo = nullptr;
    QLabel* m_symbolLabel = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QLineEdit* m_symbol = nullptr;
    SecInfoFlagBoxes* m_details = nullptr;
    int m_filter = 8;
    std::string m_selected;
    ManagerGridExport m_export{""};
    // The row of each symbol shown.
    GridRowIndex<QString> m_symbolRows{[](const CGridCtrl& grid, int row) { return grid.GetItemText(row, kSymbol); }};
    ListenerScope<const SecInfo&, uint32_t> m_changeListener;
    ListenerScope<> m_resetListener;
};
