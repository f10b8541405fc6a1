#pragma once

#include "client/backoffice/trades/AdmTradeFilter.h"
#include "client/managers/grids/AdminManagerView.h"
#include "records/Notifier.h"

class QCheckBox;
class QLineEdit;
struct itemTrade;

// The back-office trade manager: every trade (fill) the client holds (the firm's, or
// the user's branch's) that passes the panel's filter. An administrator corrects or
// books a trade in the Trade Modify dialog (double click, command 1045) and cancels
// trades (Cancel Trades).
class viewAdmTrades : public AdminManagerView
{
public:
    static constexpr int kCancelTrades = 1545;
    // The view's own commands (no control or menu item carries them).
    enum class ViewCommand : int
    {
        NewTrade = 1045,
    };

    explicit viewAdmTrades(QWidget* parent = nullptr);
    ~viewAdmTrades() override;

    // A change of the trade (the presence mask of its message, or every bit).
    void UpdateRow(const itemTrade& trade, uint32_t mask);
    // The grid's rows (header first) with the trades of the store that pass.
    void RefreshFromStore() { FillFromStore(); }
    // Clear, the order id into "Order ID", Filter: the order's trades.
    void SearchByOrder(uint32_t orderId);
    bool PassesFilter(const itemTrade* trade) const { return m_criteria.Passes(trade, Filter()); }

    // --- the actions ---
    void OnCancelTrades();
    // The Trade Modify dialog on a blank trade (administrators only).
    void OnNewTrade();
    bool OnCommand(int id) override;

    const AdmTradeFilter& Criteria() const { return m_criteria; }
    // Routes show "+" or "-" for the trade's liquidity: on from opening, then as the
    // "Show +/-" box was at the last Filter.
    bool LiquidityMarks() const { return m_marks; }

    void OnGridNotification(int code, int row, int col) override;

protected:
    void BuildPanel() override;
    bool CheckOwnCriteria() override;
    bool ReadOwnCriteria() override;
    void ClearOwnFields() override;
    std::vector<uint32_t> FilteredIds() const override;
    bool Passes(uint32_t id) const override;
    void WriteCells(int row, uint32_t id, uint32_t mask) override;
    bool RowTextsOf(uint32_t id, QStringList& texts) const override;
    bool RankForFit(CGridCtrl::ColumnFit& fit, int row, uint32_t id) const override;
    std::string StatisticLines() const override;
    void CopyRowToPanel(int row) override;
    bool RowLink(int row, QString& symbol, uint32_t& account) const override;
    void OnRowDoubleClick(int row) override;
    std::vector<QWidget*> OwnExportLocked() const override;
    void SetUpColumns(CGridCtrl& grid) override;
    void OnSetUp() override;

private:
    // The dialog on a copy of `loaded` (a blank trade for a new one).
    void OpenTradeDialog(const itemTrade& loaded);

    AdmTradeFilter m_criteria;
    bool m_marks = true;
    QLineEdit* m_token = nullptr;
    QLineEdit* m_tradeId = nullptr;
    QLineEdit* m_orderId = nullptr;
    QCheckBox* m_showMarks = nullptr;
    QPushButton* m_cancelTrades = nullptr;
    ListenerScope<const itemTrade&, uint32_t> m_tradeListener;
};
