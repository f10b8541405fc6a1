#pragma once

#include "client/backoffice/history/HistoryReport.h"
#include "records/itemTrade.h"

// The trade history (Historical Data > Trades): the executions of one account over the
// chosen days, filtered by category, route, symbol and token. One trade id on two
// days is two rows.
class ViewHisTrades : public HistoryReport<itemTrade>
{
public:
    enum Column
    {
        kBlank,
        kTime,
        kSymbol,
        kSide,
        kPrice,
        kQty,
        kRoute,
        kBroker,
        kAccount,
        kType,
        kToken,
        kTradeId,
        kCount
    };
    static constexpr uint16_t kHistoryCode = 1021;
    static constexpr uint8_t kHistoryQuery = 3;

    explicit ViewHisTrades(QWidget* parent = nullptr);
    ~ViewHisTrades() override;

    // "Cash", "Short" or "Margin".
    static QString TypeText(const itemTrade& trade);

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
    std::string RowKey(const itemTrade& trade) const override;
    void ClearOwnFields() override;

private:
    QComboBox* m_categoryBox = nullptr;
    QComboBox* m_routeBox = nullptr;
    QLineEdit* m_symbolEdit = nullptr;
    QLineEdit* m_tokenEdit = nullptr;
    int m_category = 0;
    std::string m_route;
    std::string m_symbol;
    std::string m_token;
};
