#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class FormGridView;
class QComboBox;
class QLineEdit;
class QPushButton;
struct itemTrade;

// Trade combination: open trades of one account, symbol, route and type merged into
// one. The buy and sell grids list the search's trades; ">>" combines the picked rows
// of a grid through dlgAdmTradeComb into one row of the combination grid, "<<" gives
// them back. Submit rewrites each combination's first trade to the combination's side,
// quantity, price and time of day and cancels the others; it needs the Admin role and
// is disabled after sending until the next combination.
class viewAdmTradeCombination : public QWidget
{
public:
    enum ControlId
    {
        kAccount = 1546,
        kSelectAccount = 1969,
        kSymbol = 1539,
        kTradeType = 1052,
        kRoute = 1034,
        kSearch = 1547,
        kClear = 1548,
        kBuyGrid = 1976,
        kSellGrid = 1977,
        kCombinationGrid = 1979,
        kCombineBuys = 1978,
        kCombineSells = 1981,
        kSplit = 1982,
        kSubmit = 1544,
        kExit = 1983,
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
        kColType,
        kColumnCount
    };

    explicit viewAdmTradeCombination(QWidget* parent = nullptr);
    ~viewAdmTradeCombination() override;

    FormGridView* BuyGrid() const { return m_buys; }
    FormGridView* SellGrid() const { return m_sells; }
    FormGridView* CombinationGrid() const { return m_combinations; }
    QPushButton* Button(ControlId id) const;
    // The picked trade ids of the combination whose first trade is `firstTradeId`.
    const std::vector<uint32_t>* Combination(uint32_t firstTradeId) const;

    // --- the commands ---
    void OnSelectAccount();
    void OnSearchTrades();
    void OnCombine(FormGridView& grid);
    void OnSplit();
    void OnSubmit();

    // Closing the screen (Exit).
    std::function<void()> onClose;

private:
    bool MatchesSearch(const itemTrade& trade) const;
    // A row of an open trade not listed yet: appended to a grid of only its title row,
    // else inserted as row 1.
    void AddTradeRow(FormGridView& grid, const itemTrade& trade);
    void RemoveRowByTradeId(FormGridView& grid, uint32_t tradeId);
    // Fitted, widened, sorted by "Time" and redrawn.
    void Arrange(FormGridView& grid);
    // The trade of the combination row with the row's side, quantity, price and time.
    void ReadCombinationRow(int row, itemTrade& trade) const;
    void OnClear();

    QLineEdit* m_account = nullptr;
    QLineEdit* m_symbol = nullptr;
    QComboBox* m_tradeType = nullptr;
    QComboBox* m_route = nullptr;
    FormGridView* m_buys = nullptr;
    FormGridView* m_sells = nullptr;
    FormGridView* m_combinations = nullptr;
    // The search's values.
    QString m_symbolValue, m_typeValue, m_routeValue;
    uint32_t m_accountId = 0;
    // First trade id of each combination -> every picked trade id, the first included.
    std::map<uint32_t, std::vector<uint32_t>> m_picked;
};
