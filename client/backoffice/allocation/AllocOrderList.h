#pragma once

#include "client/managers/grids/AdminManagerView.h"

#include <QString>

#include <functional>
#include <map>
#include <string>

class QComboBox;
class QLineEdit;

// The trade allocation screen's order list: one row per order that has open trades
// passing the search inputs (account prefix, symbol, side, route prefix), with the
// executed quantity, its quantity-weighted average and the count of executions. Each
// row is keyed by the id of the first trade listed for its order. The panel holds the
// search inputs and the loaded order's fields.
class AllocOrderList : public AdminManagerView
{
public:
    // Controls of the panel, named by their ids.
    enum ControlId
    {
        kAccountInput = 1546,
        kSymbolInput = 1539,
        kSideInput = 1035,
        kRouteInput = 1034,
        kSearch = 1547,
        kClearInputs = 1548,
        kShowTrades = 1550,
        kAverage = 1728,
        kOrderIdField = 1030,
        kExeNumField = 1549,
        kExeQtyField = 1541,
        kAvgPxField = 1028,
        kAmountField = 1029,
        kLiquidityField = 1031,
    };

    // One order of the list.
    struct OrderRow
    {
        uint32_t firstTrade = 0;
        uint32_t orderId = 0;
        uint32_t origAccount = 0;
        QString account;
        QString trader;
        QString symbol;
        QString side;
        QString route;
        QString time;
        int qty = 0;
        double average = 0;
        bool averageShown = false;
        int execs = 0;
    };

    explicit AllocOrderList(QWidget* parent = nullptr);
    ~AllocOrderList() override;

    // Search: the rows of the trades passing the inputs.
    void Search() { OnFilter(); }
    // The order of a data row; null when the row has none.
    const OrderRow* Order(int row) const;
    // A right-hand field of the loaded order.
    QLineEdit* Field(ControlId id) const;
    // The search inputs take the loaded order's values.
    void SetInputs(const QString& account, const QString& symbol, const QString& sideText, const QString& route);

    // A double-click on a data row.
    std::function<void(int row)> onOrderActivated;

protected:
    void BuildPanel() override;
    bool ReadOwnCriteria() override;
    void ClearOwnFields() override;
    std::vector<uint32_t> FilteredIds() const override;
    bool Passes(uint32_t id) const override;
    void WriteCells(int row, uint32_t id, uint32_t mask) override;
    bool RowTextsOf(uint32_t id, QStringList& texts) const override;
    void OnRowDoubleClick(int row) override;
    void SetUpColumns(CGridCtrl& grid) override;
    void OnSetUp() override;

private:
    void BuildRows(const std::string& account, const QString& symbol, const std::string& side,
                   const std::string& route);

    QLineEdit* m_account = nullptr;
    QLineEdit* m_symbol = nullptr;
    QComboBox* m_side = nullptr;
    QComboBox* m_route = nullptr;
    std::map<ControlId, QLineEdit*> m_fields;
    std::vector<uint32_t> m_keys;
    std::map<uint32_t, OrderRow> m_rows;
};
