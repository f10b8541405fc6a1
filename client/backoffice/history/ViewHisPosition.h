#pragma once

#include "client/backoffice/history/HistoryReport.h"

#include <vector>

// The position history (Historical Data > Positions): the stored positions of one
// account over the chosen days, filtered by type and symbol. "X" numbers the records by
// their place in the answer; the rows of one month share a band colour.
class ViewHisPosition : public HistoryReport<itemHisPosition>
{
public:
    enum Column
    {
        kIndex,
        kSymbol,
        kAccount,
        kInitPrice,
        kInitQty,
        kAvgCost,
        kCumQty,
        kTime,
        kType,
        kCount
    };
    static constexpr uint16_t kHistoryCode = 1102;
    static constexpr uint8_t kHistoryQuery = 3;
    static constexpr COLORREF kText = RGB(240, 240, 240), kLightBand = RGB(111, 111, 111);

    explicit ViewHisPosition(QWidget* parent = nullptr);
    ~ViewHisPosition() override;

protected:
    void BuildFilterFields() override;
    void SetUpColumns(CGridCtrl& grid) override;
    bool ReadLocalFilters() override;
    bool PassesFilter(size_t index) const override;
    int SendQuery(uint32_t accountId, uint32_t from, uint32_t to) override;
    QStringList RecordTexts(size_t index) const override;
    RowColours RecordColours(size_t index) const override;
    QStringList ExportAllFields(size_t index) const override;
    std::string RowKey(const itemHisPosition& record) const override;
    void BeforeInsert(const std::vector<uint32_t>& ids) override;
    void ClearOwnFields() override;
    void ClearBuffer() override;

private:
    // Columns 1 to 8 of a record's row.
    QStringList Fields(const itemHisPosition& record) const;

    QLineEdit* m_symbolEdit = nullptr;
    QComboBox* m_typeBox = nullptr;
    uint8_t m_type = 0;
    std::string m_symbol;
    // Per buffered record: its row is on the dark band (else the light one).
    std::vector<bool> m_darkBand;
};
