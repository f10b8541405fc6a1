/*
 * Lists the stored positions of one account over a range of days, with the rows shaded in bands by
 * month. ReadLocalFilters validates the type and stores the filters for PassesFilter, and
 * SendQuery writes its own request. Before rows are inserted, BeforeInsert works out a band for
 * each listed record, and RecordColours later looks it up by the same buffer index. Grid rows and
 * exports both build on Fields, which leaves out the index column.
 */
#include "client/backoffice/history/ViewHisPosition.h"

#include "client/backoffice/history/HistoryTexts.h"
#include "core/Globalization.h"
#include "core/text/strfuncs.h"
#include "records/OrderRequest.h"
#include "records/itemAccount.h"
#include "ui/controls/NumberBox.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QLineEdit>

// File-local helpers in a namespace of their own: unity batches put other screens' beside them.
namespace hispositions {
namespace {

using Col = ViewHisPosition::Column;

// Titles and keys both hold nine entries in the order of the Column enum; position is the only
// link between them.
const std::vector<const char*> kTitles = {
    "X", "Symb", "Account", "Init Price", "Init Qty", "Avg Cost", "Cum Qty", "Time", "Type",
};
const std::vector<const char*> kLangKeys = {
    nullptr, "symbol", "account", "init_price", "init_qty", "average_cost", "cum_qty", "time", "type",
};
// "yyyy/mm/" of the long time text: the band changes with the month.
constexpr qsizetype kBandChars = 8;

HistoryReportView::HistoryTraits PositionTraits()
{
    HistoryReportView::HistoryTraits t;
    t.records = "Position";
    t.sortId = 1928;
    t.exportLastColumn = Col::kType;
    t.exportAllLastColumn = Col::kType;
    t.numericColumns = {Col::kInitPrice, Col::kCumQty};
    return t;
}

// An account that FindAccount doesn't know is shown by its number, so the cell is never left
// without an identity for that reason.
QString AccountText(uint32_t accountId)
{
    const itemAccount* account = FindAccount(accountId);
    return account ? QString::fromStdString(account->GetDisplayName()) : QString::number(accountId);
}

} // namespace
} // namespace hispositions

ViewHisPosition::ViewHisPosition(QWidget* parent)
    : HistoryReport(hispositions::PositionTraits(), &HistoryReportSlots::positions,
                    &HistoryReportSlots::positionAnswers, parent)
{
    setObjectName(QStringLiteral("ViewHisPosition"));
}

ViewHisPosition::~ViewHisPosition() = default;

void ViewHisPosition::BuildFilterFields()
{
    m_symbolEdit = AddEdit("1026", "Symbol", "symbol");
    m_typeBox = AddCombo("1315", "Type", "type", {"", "1", "2", "3"}, true);
}

void ViewHisPosition::SetUpColumns(CGridCtrl& grid)
{
    SetHistoryHeaders(grid, hispositions::kTitles, hispositions::kLangKeys);
}

bool ViewHisPosition::ReadLocalFilters()
{
    // The type typed or picked; empty is 0 (any).
    const std::optional<int64_t> type =
        ReadWholeBox(m_typeBox->currentText(), WholeBox{GetLangTextDef("type", "Type"), 0, 255, 0});
    // A refused type puts the focus back on its box and fails the read. This happens before either
    // member is assigned, so the previous filters stay whole.
    if (!type) {
        m_typeBox->setFocus();
        return false;
    }
    // The bounds 0 to 255 given to ReadWholeBox are what let this cast keep the value unchanged.
    m_type = static_cast<uint8_t>(*type);
    m_symbol = ManagerFilterPanel::FieldText(m_symbolEdit->text(), 10);
    return true;
}

void ViewHisPosition::ClearOwnFields()
{
    m_typeBox->setCurrentIndex(0);
    m_symbolEdit->clear();
}

void ViewHisPosition::ClearBuffer()
{
    // The bands are indexed by buffer position, so they mean nothing once the buffer is emptied.
    HistoryReport::ClearBuffer();
    m_darkBand.clear();
}

bool ViewHisPosition::PassesFilter(size_t index) const
{
    const itemPosition& p = At(index).position;
    // 0 in m_type lets every type through, so records whose own type is 0 can't be singled out.
    return (m_type == 0 || m_type == p.type) && histext::Matches(m_symbol, TextOf(p.secsym));
}

int ViewHisPosition::SendQuery(uint32_t accountId, uint32_t from, uint32_t to)
{
    // The order of the writes is the layout of the request: query byte, first day, last day,
    // account. The trade history's request differs, with two zeros before the account.
    return SendOrderRequest(kHistoryCode, [&](CPkgBuff& b) {
        b.PutByte(kHistoryQuery);
        b.PutInt(static_cast<int32_t>(from));
        b.PutInt(static_cast<int32_t>(to));
        b.PutInt(static_cast<int32_t>(accountId));
    });
}

std::string ViewHisPosition::RowKey(const itemHisPosition& record) const
{
    // Account, symbol, type and change time together identify a row, for example "7 ABC 1
    // 1700000000". The spaces keep neighbouring numbers from running together.
    const itemPosition& p = record.position;
    return std::to_string(p.accid) + ' ' + std::string(TextOf(p.secsym)) + ' ' + std::to_string(p.type) + ' ' +
           std::to_string(p.modifyTime);
}

void ViewHisPosition::BeforeInsert(const std::vector<uint32_t>& ids)
{
    // Each fill starts on the light band with no month: its first month flips to the
    // dark one, and every new month flips again.
    m_darkBand.resize(BufferSize());
    QString month;
    bool dark = false;
    for (uint32_t id : ids) {
        // For "2024/03/15 ..." this is "2024/03/", so the same month of two years differs. Each
        // row is compared only with the one before it in ids: January, January, February gives
        // dark, dark, light, and a month that returns later in the list starts a new band.
        const QString shown = histext::LongTime(At(id).position.modifyTime).left(hispositions::kBandChars);
        if (shown != month) {
            dark = !dark;
            month = shown;
        }
        m_darkBand[id] = dark;
    }
}

QStringList ViewHisPosition::Fields(const itemHisPosition& record) const
{
    // The order must match columns kSymbol to kType, since RecordTexts and ExportAllFields both
    // rely on it by position.
    const itemPosition& p = record.position;
    // The prices always with four decimals, trailing zeros kept.
    return {histext::Field(p.secsym),
            hispositions::AccountText(p.accid),
            QString::number(p.initPrice, 'f', 4),
            QString::number(p.initShares),
            QString::number(p.avgCost, 'f', 4),
            QString::number(p.shares),
            histext::LongTime(p.modifyTime),
            QString::number(p.type)};
}

QStringList ViewHisPosition::RecordTexts(size_t index) const
{
    QStringList texts = Fields(At(index));
    // The record's place in the buffer fills column 0 and moves the other eight texts to their own
    // column numbers.
    texts.prepend(QString::number(index));
    return texts;
}

HistoryReportView::RowColours ViewHisPosition::RecordColours(size_t index) const
{
    // A record with no band worked out yet falls back to the light one instead of reading past the
    // vector.
    const bool dark = index < m_darkBand.size() && m_darkBand[index];
    return {kText, dark ? kDarkBack : kLightBand};
}

// Every field the title line names, the type included.
QStringList ViewHisPosition::ExportAllFields(size_t index) const
{
    QStringList fields = Fields(At(index));
    // Fields has no entry for kIndex, so column kTime (7) is at position 6. Only the time differs
    // from the grid's text.
    fields[kTime - 1] = histext::ShortTime(At(index).position.modifyTime);
    return fields;
}
