#pragma once

#include "client/backoffice/history/HistoryReport.h"
#include "records/itemTicket.h"

// The ticket history (Historical Data > Tickets): the clearing tickets of one account
// over the chosen days with commission, ECN fee and liquidity, filtered by status
// ("Open" or "Canceled" by bit 0), category, route and symbol.
class ViewHisTickets : public HistoryReport<itemTicket>
{
public:
    enum Column
    {
        kBlank,
        kTicketId,
        kTrader,
        kAccount,
        kBranch,
        kType,
        kSymbol,
        kQty,
        kPrice,
        kRoute,
        kBroker,
        kCommission,
        kEcnFee,
        kTime,
        kOrderId,
        kTradeId,
        kLiquidity,
        kAccType,
        kCount
    };
    static constexpr COLORREF kText = RGB(240, 240, 240);

    explicit ViewHisTickets(QWidget* parent = nullptr);
    ~ViewHisTickets() override;

protected:
    void BuildFilterFields() override;
    void SetUpColumns(CGridCtrl& grid) override;
    bool ReadLocalFilters() override;
    bool PassesFilter(size_t index) const override;
    int SendQuery(uint32_t accountId, uint32_t from, uint32_t to) override;
    QStringList RecordTexts(size_t index) const override;
    RowColours RecordColours(size_t index) const override;
    QStringList ExportAllFields(size_t index) const override;
    std::string RowKey(const itemTicket& ticket) const override;
    void ClearOwnFields() override;

private:
    // Columns 1 to 17 of a ticket's row.
    QStringList Fields(const itemTicket& ticket) const;

    QComboBox* m_categoryBox = nullptr;
    QComboBox* m_statusBox = nullptr;
    QComboBox* m_routeBox = nullptr;
    QLineEdit* m_symbolEdit = nullptr;
    int m_category = 0;
    std::string m_status;
    std::string m_route;
    std::string m_symbol;
};
