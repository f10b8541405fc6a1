// The market-watch list's drawing: rows from their market records, the refresh tick,
// colours and fonts.
#include "client/market/minder/viewMKTMinder.h"

#include "client/market/minder/MinderFigures.h"
#include "core/DBHelper.h"
#include "core/text/LogFont.h"
#include "core/text/strfuncs.h"
#include "records/IssueInfo.h"
#include "records/OptInfo.h"
#include "ui/GdiQt.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridDefs.h"

#include <cstring>
#include <utility>

namespace {

constexpr int kHebrew = 1037;

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// Undoes the numbering of CacheRecord: slot 1 is m_records[0]. A value of 0 or one beyond the
// vector gives an empty record, which callers take as not cached.
viewMKTMinder::RowRecord viewMKTMinder::CachedRecord(int row) const
{
    const int32_t slot = m_grid->GetItemData(row, 0);
    if (slot < 1 || static_cast<size_t>(slot) > m_records.size())
        return {};
    return m_records[static_cast<size_t>(slot) - 1];
}

// Rows showing the same record share one slot: if the first record cached is shown in two rows,
// both cells get 1. Slots are not removed one by one; the vector grows until DropRows clears it,
// so a number stored in a row stays valid as long as the row.
void viewMKTMinder::CacheRecord(int row, RowRecord record)
{
    if (!record.stock && !record.option) {
        m_grid->SetItemData(row, 0, 0);
        return;
    }
    size_t slot = 0;
    while (slot < m_records.size() && (m_records[slot].stock != record.stock || m_records[slot].option != record.option))
        ++slot;
    if (slot == m_records.size())
        m_records.push_back(record);
    m_grid->SetItemData(row, 0, static_cast<int32_t>(slot + 1));
}

// Draws the change and its percentage as a pair with one colour. A hidden column of the pair is
// skipped without affecting the other.
void viewMKTMinder::ShowChange(int row, MinderColumn changeColumn, MinderColumn percentColumn, const MinderChange& change)
{
    for (MinderColumn which : {changeColumn, percentColumn}) {
        const int col = ColumnOf(MinderColumnName(which));
        if (col < 1)
            continue;
        if (change.missing) {
            m_grid->SetItemTextSafe(row, col, QString());
            m_grid->SetItemBkColourSafe(row, col, m_look.background);
            continue;
        }
        m_grid->SetItemTextSafe(row, col, Text(which == changeColumn ? change.change : change.percent));
        const COLORREF back = change.direction > 0 ? m_look.up : change.direction < 0 ? m_look.down : m_look.background;
        m_grid->SetItemBkColourSafe(row, col, back);
        // Kept with the cell so that StyleRow can choose the colour again without the record.
        m_grid->SetItemData(row, col, change.direction);
    }
}

// Writes the Symbol cell as well as the figures, which is why RefreshAll must not call it for a
// row whose symbol is being typed.
void viewMKTMinder::ShowRow(int row, const MinderFigures& f)
{
    if (const int flag = ColumnOf(MinderColumnName(MinderColumn::Flag)); flag > 0)
        m_grid->SetItemImage(row, flag, f.image);
    ShowChange(row, MinderColumn::Change, MinderColumn::ChangePercent, f.change);
    ShowChange(row, MinderColumn::OpenChange, MinderColumn::OpenChangePercent, f.openChange);
    const std::pair<MinderColumn, const std::string*> texts[] = {
        {MinderColumn::Last, &f.last},     {MinderColumn::Bid, &f.bid},        {MinderColumn::Ask, &f.ask},
        {MinderColumn::High, &f.high},     {MinderColumn::Low, &f.low},        {MinderColumn::Open, &f.open},
        {MinderColumn::YClose, &f.yClose}, {MinderColumn::Spread, &f.spread},  {MinderColumn::Size, &f.size},
        {MinderColumn::Volume, &f.volume}, {MinderColumn::Symbol, &f.symbol},
    };
    for (const auto& [column, text] : texts)
        m_grid->SetItemTextSafe(row, ColumnOf(MinderColumnName(column)), Text(*text));
    const int symbolColumn = SymbolColumn();
    const int noteColumn = ColumnOf(MinderColumnName(MinderColumn::Note));
    // Figures are right-aligned from column 2 on; column 1 keeps its format whatever field stands
    // there, and so do the symbol and the note.
    for (int col = 2; col < m_grid->GetColumnCount(); ++col)
        if (col != symbolColumn && col != noteColumn)
            m_grid->SetItemFormat(row, col, kRightCellFormat);
    ApplyHebrewFont();
}

// Called for each row drawn, so it returns early once the family is set; otherwise every tick
// would set the grid's font again. When ApplyStyle has put another font on the grid, the next row
// drawn brings this one back.
void viewMKTMinder::ApplyHebrewFont()
{
    if (DBHelper::GetInstance().GetInt("LANGUAGE", "LANGID") != kHebrew)
        return;
    QFont font = m_grid->font();
    if (font.family() == QStringLiteral("David"))
        return;
    font.setFamily(QStringLiteral("David"));
    m_grid->setFont(font);
}

int viewMKTMinder::UpdateStock(const IssueInfo& record)
{
    // The symbol is a fixed-size array that may be filled to its last byte, so the length is
    // bounded by the array and not left to a terminator.
    const QString symbol = QString::fromUtf8(record.symbol, static_cast<qsizetype>(strnlen(record.symbol, sizeof record.symbol)));
    const int symbolColumn = SymbolColumn();
    int drawn = 0;
    for (int row = 1; row < m_grid->GetRowCount(); ++row) {
        if (m_grid->GetItemTextSafe(row, symbolColumn) != symbol)
            continue;
        // Counted before the permission check: a matching row is part of the result even when its
        // figures are left as they are.
        ++drawn;
        if (!record.IsQuoteAllowed())
            continue;
        ShowRow(row, StockFigures(record));
        CacheRecord(row, {&record, nullptr});
    }
    return drawn;
}

int viewMKTMinder::UpdateOption(const OptInfo& record)
{
    QString symbol = QString::fromUtf8(record.symbol, static_cast<qsizetype>(strnlen(record.symbol, sizeof record.symbol)));
    // Grid cells hold options with the plus, while the record may come without it. It is added
    // here so that ABC matches the cell +ABC.
    if (!symbol.startsWith('+'))
        symbol.prepend('+');
    const int symbolColumn = SymbolColumn();
    for (int row = 1; row < m_grid->GetRowCount(); ++row) {
        if (m_grid->GetItemTextSafe(row, symbolColumn) != symbol)
            continue;
        ShowRow(row, OptionFigures(record));
        // Keeps the pointer, not a copy, so later ticks read the record's current values. It stays
        // in m_records until DropRows.
        CacheRecord(row, {nullptr, &record});
    }
    return m_grid->GetRowCount();
}

void viewMKTMinder::RefreshAll()
{
    const int symbolColumn = SymbolColumn();
    for (int row = 1; row < m_grid->GetRowCount(); ++row) {
        // A redraw would write the Symbol cell and overwrite what the user is typing.
        if (m_grid->IsItemEditing(row, symbolColumn))
            continue;
        const QString symbol = SymbolAt(row);
        if (symbol.isEmpty())
            continue;
        RowRecord record = CachedRecord(row);
        // No record was cached when the symbol was set, or the row was given none; the lookup is
        // repeated until one turns up.
        if (!record.stock && !record.option) {
            if (symbol.startsWith('+'))
                record.option = GetOptInfo(symbol.mid(1).toStdString(), 0);
            else
                record.stock = GetIssueInfo(symbol.toStdString(), 0);
        }
        if (record.option) {
            ShowRow(row, OptionFigures(*record.option));
            CacheRecord(row, record);
        } else if (record.stock && record.stock->IsQuoteAllowed()) {
            // A stock whose quotes are not allowed keeps what its row shows, and the permission is
            // asked again at each tick.
            ShowRow(row, StockFigures(*record.stock));
            CacheRecord(row, record);
        }
    }
    m_grid->Refresh();
}

// --- look ---

void viewMKTMinder::StyleRow(int row)
{
    // Sets the colours from the look alone, without needing a market record, so it also serves
    // blank rows and rows just added.
    const int symbolColumn = SymbolColumn();
    const int change = ColumnOf(MinderColumnName(MinderColumn::Change));
    const int percent = ColumnOf(MinderColumnName(MinderColumn::ChangePercent));
    for (int col = 1; col < m_grid->GetColumnCount(); ++col) {
        COLORREF back = m_look.background;
        if (col == symbolColumn) {
            back = m_look.symbol;
        } else if (col == change || col == percent) {
            // The direction ShowChange left in the cell: 1 is up, -1 is down, and other values get
            // the plain background.
            const int32_t direction = m_grid->GetItemData(row, col);
            back = direction == 1 ? m_look.up : direction == -1 ? m_look.down : m_look.background;
        }
        m_grid->SetItemBkColourSafe(row, col, back);
        m_grid->SetItemFgColourSafe(row, col, m_look.fontColour);
    }
}

void viewMKTMinder::ApplyStyle()
{
    m_grid->SetGridBkColor(m_look.background);
    LogFont font;
    // An empty or unreadable font text leaves the grid's present font in place.
    if (!m_look.font.empty() && ParseFontText(font, m_look.font))
        m_grid->setFont(ToQFont(font));
    // Only the two lowest bits of the flag choose the grid lines: a flag of 5 gives 1, and bits
    // above them do not matter here.
    m_grid->SetGridLines(m_look.flag & 3);
    // Goes over every row, so a changed look also reaches rows made under the old one.
    for (int row = 1; row < m_grid->GetRowCount(); ++row) {
        m_grid->SetItemTextSafe(row, 0, QStringLiteral(" "));
        StyleRow(row);
    }
    m_grid->Refresh();
}
