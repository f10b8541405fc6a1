#pragma once

#include "client/managers/grids/AdminManagerView.h"
#include "records/itemTrade.h"

#include <QString>

#include <map>
#include <vector>

class QListWidget;
class QRadioButton;

// The trade allocation screen's allocation grid: row 1 "Unallocated" holds what the
// order's own account keeps, every further row one receiving account with its own
// quantity, commission and liquidity mark. Each row owns its trade record and is keyed
// by its account id. The quantity and percent cells are edited in place by the mode
// the radio buttons choose; a refused edit writes the old text back.
//
// The panel holds the account list box, ">>" and "<<", the two mode buttons, Submit
// and Cancel; the screen connects them.
class AllocationGrid : public AdminManagerView
{
public:
    enum ControlId
    {
        kAccountList = 1560,
        kAdd = 1543,
        kRemove = 1542,
        kByQty = 1022,
        kByPercent = 1023,
        kSubmit = 1544,
        kCancel = 1545,
    };

    explicit AllocationGrid(QWidget* parent = nullptr);
    ~AllocationGrid() override;

    // No rows; `total` the shares of the order to hand out (0: nothing is shown).
    void Reset(int total);
    int Total() const { return m_total; }
    // Row 1 with its record.
    void SetUnallocated(const itemTrade& record);
    // A new row at the bottom.
    void Append(const itemTrade& record, const QString& accountText);
    // The data row's record; null when the row has none.
    itemTrade* Record(int row);
    const itemTrade* Record(int row) const;
    QString AccountText(int row) const;
    // The row of an account; -1 when none.
    int RowOfAccount(uint32_t accountId) const { return RowOf(accountId); }
    // Deletes the row and its record.
    void Remove(int row);
    // Writes the row's figures from its record (nothing while the total is 0).
    void ShowAllocationRow(int row);
    // The Liq column's title: "Liq+/-" when the order carries a liquidity indicator.
    void SetLiquidityTitle(bool liquidity);
    // The records from row 1 down.
    std::vector<const itemTrade*> Records() const;
    bool PercentMode() const;

    QListWidget* AccountList() const { return m_accounts; }

    // The end of an in-place edit of a cell (the grid already holds the typed text).
    void OnEndEdit(int row, int col);
    void OnGridNotification(int code, int row, int col) override;

protected:
    void BuildPanel() override;
    std::vector<uint32_t> FilteredIds() const override { return m_keys; }
    bool Passes(uint32_t id) const override { return m_rows.count(id) != 0; }
    void WriteCells(int row, uint32_t id, uint32_t mask) override;
    bool RowTextsOf(uint32_t id, QStringList& texts) const override;
    void SetUpColumns(CGridCtrl& grid) override;
    void OnSetUp() override;

private:
    struct Allocation
    {
        itemTrade record;
        QString text;
    };

    // The cell shows its record's value again.
    void Restore(int row, int col);
    void Refuse(int row, int col, const char* text);
    void RefuseAndBeep(int row, int col);
    void EditQty(int row, const QString& text);
    void EditPercent(int row, const QString& text);
    void EditCommission(int row, const QString& text);
    void EditLiquidity(int row, const QString& text);
    QString CellText(const Allocation& allocation, int col) const;

    int m_total = 0;
    std::vector<uint32_t> m_keys;
    std::map<uint32_t, Allocation> m_rows;
    QListWidget* m_accounts = nullptr;
    QRadioButton* m_byQty = nullptr;
    QRadioButton* m_byPercent = nullptr;
};
