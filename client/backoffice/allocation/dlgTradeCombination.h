#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CGridCtrl;
class QComboBox;
class QLineEdit;
class TradeCombinationObject;
struct itemTrade;

// "Trade Combination": the house account's open trades (left) are picked into combinations
// (right). The caller passes the house account's name and, after OK, takes the
// combinations; combinations left in the dialog are destroyed with it.
class dlgTradeCombination : public QDialog
{
public:
    enum ControlId
    {
        kSymbol = 2023,
        kSide = 1035,
        kRoute = 1034,
        kFilter = 2030,
        kClear = 1548,
        kAdd = 1543,
        kRemove = 1542,
        kTradeGrid = 2032,
        kCombinationGrid = 2033,
    };
    enum Column
    {
        kColTradeId,
        kColAccount,
        kColTrader,
        kColSide,
        kColSymbol,
        kColQty,
        kColPrice,
        kColRoute,
        kColTime,
        kColumnCount
    };

    explicit dlgTradeCombination(QWidget* parent = nullptr);
    ~dlgTradeCombination() override;

    void SetHouseAccount(const QString& name) { m_houseAccount = name; }

    void OnFilter();
    void OnAddCombination();
    void OnRemoveCombination();
    void OnOK();

    CGridCtrl* TradeGrid() const { return m_trades; }
    CGridCtrl* CombinationGrid() const { return m_combinations; }
    // After OK: the combinations, top row first; the dialog keeps none.
    std::vector<std::unique_ptr<TradeCombinationObject>> TakeCombinations();

private:
    bool MatchesFilter(const itemTrade& trade) const;
    // A row of the trade (or the combination trade): appended to a grid of only its
    // title row, else inserted as row 1. Nothing when a row already has the id.
    int AddTradeRow(CGridCtrl& grid, const itemTrade& trade);
    void Fit(CGridCtrl& grid);
    void DropCombinations();

    QString m_houseAccount;
    uint32_t m_houseAccountId = 0;
    QString m_symbolFilter;
    std::string m_sideFilter;
    QString m_routeFilter;
    QLineEdit* m_symbol = nullptr;
    QComboBox* m_side = nullptr;
    QComboBox* m_route = nullptr;
    CGridCtrl* m_trades = nullptr;
    CGridCtrl* m_combinations = nullptr;
    // The combinations of the right grid by the key of their row's column 0.
    std::map<int32_t, std::unique_ptr<TradeCombinationObject>> m_built;
    int32_t m_nextKey = 1;
    std::vector<std::unique_ptr<TradeCombinationObject>> m_result;
};
