#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class FormGridView;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TradeCombinationObject;
struct itemTrade;

// Average-price allocation: the shares a house account bought or sold in several
// executions handed out to its sub-accounts at one average price. The user picks a
// house account, builds combination trades from its trades (dlgTradeCombination),
// gives each combination's quantity to sub-accounts and submits: the marked source
// trades, one closed combination trade and one new trade per sub-account go to the
// server.
//
// The combinations belong to the view; an uncommitted one gives its trades free again
// when it goes (house account changed, deleted, view closed).
class viewAdmAvgPriceAllocation : public QWidget
{
public:
    enum ControlId
    {
        kHouseAccount = 2036,
        kAddCombinations = 2031,
        kDeleteCombination = 2022,
        kCombinationList = 2018,
        kAllocationGrid = 1537,
        kSubAccounts = 2017,
        kAdd = 1543,
        kAddAll = 2037,
        kRemove = 1542,
        kShareLeft = 2026,
        kSubmit = 2029,
        kCancel = 2,
    };
    // The columns of both grids (the combination list shows "Total QTY" for "QTY").
    enum Column
    {
        kColKey,
        kColAccount,
        kColTrader,
        kColSide,
        kColSymbol,
        kColQty,
        kColPrice,
        kColComm,
        kColRoute,
        kColTime,
        kColType,
        kColumnCount
    };

    explicit viewAdmAvgPriceAllocation(QWidget* parent = nullptr);
    ~viewAdmAvgPriceAllocation() override;

    FormGridView* CombinationList() const { return m_combinationList; }
    FormGridView* AllocationGrid() const { return m_allocationGrid; }
    QComboBox* HouseAccountBox() const { return m_houseBox; }
    QListWidget* SubAccounts() const { return m_subAccounts; }
    QLineEdit* ShareLeft() const { return m_shareLeft; }
    QPushButton* Button(ControlId id) const;
    const QString& HouseAccount() const { return m_houseAccount; }
    size_t CombinationCount() const { return m_combinations.size(); }
    TradeCombinationObject* Current() const { return m_current; }

    // --- the commands ---
    void OnHouseAccountChanged();
    void OnAddCombinations();
    void OnDeleteCombination();
    // The combination of the list's focus row becomes current.
    void OnCombinationSelected();
    void OnAddAccount();
    void OnAddAllAccounts();
    void OnRemoveAccount();
    // The end of an in-place edit of the allocation grid (the cell holds the typed text).
    void OnEndEdit(int row, int col);
    void OnSubmitAllocation();

    // Closing the screen (Cancel).
    std::function<void()> onClose;

private:
    struct Combination
    {
        int32_t key;
        std::unique_ptr<TradeCombinationObject> object;
    };

    void FillHouseAccounts();
    void AddCombinationRow(const Combination& combination);
    void AddAllocationRow(const itemTrade& allocation);
    // The row's cells from the record, in the row's side colour.
    void WriteTradeRow(FormGridView& grid, int row, const itemTrade& trade);
    void ShowAllocations();
    void ShowSharesLeft();
    // The checks before an account is added: a current combination with shares left.
    bool MayAddAccounts() const;
    // A new allocation of the current combination for the sub-account.
    void AddAllocation(uint32_t accountId);
    // The current combination's allocation shown in a row; null when none.
    itemTrade* AllocationOfRow(int row) const;
    void EditQty(int row, itemTrade& allocation, const QString& text);
    void EditCommission(int row, itemTrade& allocation, const QString& text);
    void ClearCombinations();

    QString m_houseAccount;
    std::vector<Combination> m_combinations;
    int32_t m_nextKey = 1;
    TradeCombinationObject* m_current = nullptr;
    QComboBox* m_houseBox = nullptr;
    FormGridView* m_combinationList = nullptr;
    FormGridView* m_allocationGrid = nullptr;
    QListWidget* m_subAccounts = nullptr;
    QLineEdit* m_shareLeft = nullptr;
};
