#pragma once

#include "client/backoffice/history/HistoryReport.h"
#include "records/itemOrder.h"
#include "records/itemTicket.h"

#include <map>

// The order history (Historical Data > Orders): the orders of one account over the
// chosen days, filtered by status ("Open" by the active bit), category, route, symbol
// and token. It also keeps the tickets of the answer, keyed by their date and order id.
class ViewHisOrders : public HistoryReport<itemOrder, IOrderHistoryReport>
{
public:
    enum Column
    {
        kId,
        kStatus,
        kSymbol,
        kSide,
        kQty,
        kOpen,
        kPrice,
        kRoute,
        kType,
        kTime,
        kShort,
        kTif,
        kBroker,
        kAccount,
        kToken,
        kEnterTime,
        kEnterId,
        kRangeOrder,
        kRangeStatus,
        kHighPrice,
        kLowPrice,
        kCoverQty,
        kCoverId,
        kCount
    };
    static constexpr COLORREF kBuyText = RGB(0, 255, 128), kSellText = RGB(255, 128, 128);

    explicit ViewHisOrders(QWidget* parent = nullptr);
    ~ViewHisOrders() override;

    // A ticket of the answer, while the answer is awaited.
    void AddExecution(const itemTicket& ticket) override;
    // Date (yyyymmdd) in the high half, order id in the low half.
    const std::multimap<uint64_t, itemTicket>& Tickets() const { return m_tickets; }

    // "BC", "B", "SS" or "S".
    static QString SideText(const itemOrder& order);

protected:
    void BuildFilterFields() override;
    void SetUpColumns(CGridCtrl& grid) override;
    bool ReadLocalFilters() override;
    bool PassesFilter(size_t index) const override;
    int SendQuery(uint32_t accountId, uint32_t from, uint32_t to) override;
    QStringList RecordTexts(size_t index) const override;
    RowColours RecordColours(size_t index) const override;
    QStringList ExportAllFields(size_t index) const override;
    std::string StatisticLines() const override;
    std::string RowKey(const itemOrder& order) const override;
    void ClearOwnFields() override;
    void ClearBuffer() override;

private:
    QComboBox* m_categoryBox = nullptr;
    QComboBox* m_statusBox = nullptr;
    QComboBox* m_routeBox = nullptr;
    QLineEdit* m_symbolEdit = nullptr;
    QLineEdit* m_tokenEdit = nullptr;
    int m_category = 0;
    std::string m_status;
    std::string m_route;
    std::string m_symbol;
    std::string m_token;
    std::multimap<uint64_t, itemTicket> m_tickets;
};
