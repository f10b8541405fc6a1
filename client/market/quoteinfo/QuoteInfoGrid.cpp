/*
 * Shows one security's figures as name and value pairs in a grid. Build must run before Fill: it
 * fetches the field positions and sizes the grid, and ValueCell turns those positions into cells
 * for both. Until then each field counts as not shown. The public look supplies layout and
 * colours, so a change of its mode needs another Build. A column's role is its index modulo 3: 0
 * is a margin, 1 a name, 2 a value.
 */
#include "client/market/quoteinfo/QuoteInfoGrid.h"

#include "core/Globalization.h"
#include "core/text/LogFont.h"
#include "core/text/strfuncs.h"
#include "records/IssueInfo.h"
#include "ui/GdiQt.h"
#include "ui/ColorRef.h"
#include "ui/UIResources.h"
#include "ui/grid/GridHeaderFont.h"
#include "ui/grid/GridLangText.h"

namespace {

constexpr int kNameColumns[] = {1, 4};

// The names' text colour: the settings give none, so it follows the item-column
// colour: light grey on a dark background (the shipped 0x303030), black on a light one.
COLORREF NameTextColour(COLORREF back)
{
    // The weights add up to 1000, so the result runs from 0 to 255000 and the limit is about half.
    // 0x303030 gives 48 * 1000 = 48000 and so light grey text.
    const int luma = 299 * GetRValue(back) + 587 * GetGValue(back) + 114 * GetBValue(back);
    return luma < 128000 ? 0xC8C8C8 : 0x000000;
}

} // namespace

QuoteInfoGrid::QuoteInfoGrid() : CGridCtrl(11, 7, 1, 0)
{
    SetCustomScrollBars(true, GetScrollBarSkin());
    Create(QRect(), nullptr, kGridId);
    setFrameShape(QFrame::Box);
    setFocusPolicy(Qt::StrongFocus);
    SetEditable(false);
    SetGridDarkColors(this);
    EnableTitleTips(false);
}

// Positions count from 1, and row 0 is the header. With two pairs the fields run left to right,
// then down: position 1 is row 1, column 2; position 2 is row 1, column 5; position 3 is row 2,
// column 2.
std::pair<int, int> QuoteInfoGrid::ValueCell(QuoteInfoField field) const
{
    const int position = m_positions[static_cast<size_t>(field)];
    if (position <= 0)
        return {-1, -1};
    if (look.Mode() == 1)
        return {position, 2};
    return {(position - 1) / 2 + 1, position % 2 == 1 ? 2 : 5};
}

QSize QuoteInfoGrid::Build(bool resize)
{
    m_positions = quoteinfo::FieldPositions();
    const std::vector<QuoteInfoField> shown = quoteinfo::ShownFields(m_positions);
    const int n = static_cast<int>(shown.size());

    LogFont font;
    // The look's font is used with an English interface and only if its text parses; otherwise the
    // grid keeps the font it has.
    if (IsEnglishUI() && !look.font.empty() && ParseFontText(font, look.font)) {
        setFont(ToQFont(font));
        SetDefCellMargin(2);
    }

    const bool onePair = look.Mode() == 1;
    const int pairs = onePair ? 1 : 2;
    SetRowCount(1);
    SetColumnCount(onePair ? 4 : 7);
    // Seven fields take 8 rows in one pair, and (7 + 1) / 2 + 1 = 5 rows in two. The rounding up
    // gives an odd last field its own row, whose right-hand pair stays blank.
    SetRowCount(onePair ? n + 1 : (n + 1) / 2 + 1);
    SetFixedRowCount(1);
    for (int row = 1; row < GetRowCount(); ++row) {
        for (int col = 0; col < GetColumnCount(); ++col) {
            SetItemText(row, col, QString());
            SetItemBkColour(row, col, col % 3 == 0 ? look.background : col % 3 == 1 ? look.item : look.value);
            if (col % 3 == 1)
                SetItemFgColour(row, col, NameTextColour(look.item));
        }
    }
    for (int pair = 0; pair < pairs; ++pair) {
        const int nameCol = kNameColumns[pair];
        SetItemText(0, nameCol, QStringLiteral("Item"));
        SetItemText(0, nameCol + 1, onePair ? QStringLiteral("Value      ") : QStringLiteral("Value        "));
    }
    SetGridHeaderFont(*this, 0, onePair ? 2 : 5, true);
    for (int pair = 0; pair < pairs; ++pair) {
        SetGridLangText(this, 0, kNameColumns[pair], "item");
        SetGridLangText(this, 0, kNameColumns[pair] + 1, "value");
    }
    for (QuoteInfoField field : shown) {
        const auto [row, valueCol] = ValueCell(field);
        SetItemText(row, valueCol - 1, quoteinfo::FieldName(field));
    }
    SetGridLines(look.flag & (QuoteInfoLook::kHorzLines | QuoteInfoLook::kVertLines));
    // Comes after the font and the texts are set, since the column widths depend on both.
    AutoSizeColumns();
    Refresh();
    return resize ? FrameSize() : QSize();
}

QSize QuoteInfoGrid::FrameSize() const
{
    return look.Mode() == 1 ? QSize(170, 500) : QSize(324, 284);
}

QString QuoteInfoGrid::Fill(const IssueInfo& record)
{
    // Puts the value cells back to plain colours first; otherwise a change cell could keep the
    // rise or fall colour of the record before.
    for (int row = 1; row < GetRowCount(); ++row) {
        for (int col = 2; col < GetColumnCount(); col += 3) {
            SetItemFgColour(row, col, look.text);
            SetItemBkColour(row, col, look.value);
        }
    }
    COLORREF direction = look.value;
    switch (quoteinfo::Direction(record)) {
    case QuoteDirection::Up:
        direction = look.up;
        break;
    case QuoteDirection::Down:
        direction = look.down;
        break;
    case QuoteDirection::Flat:
        break;
    }
    for (int id = 0; id < kQuoteInfoFieldCount; ++id) {
        const auto field = static_cast<QuoteInfoField>(id);
        const auto [row, col] = ValueCell(field);
        // Skips fields that are not shown, for which the row is -1, and positions beyond the rows
        // the grid was built with.
        if (row < 1 || row >= GetRowCount())
            continue;
        if (field == QuoteInfoField::Change || field == QuoteInfoField::PctChange)
            SetItemBkColour(row, col, direction);
        SetItemText(row, col, QString::fromStdString(quoteinfo::FieldText(field, record)));
    }
    Refresh();
    // The record's character arrays may be full with no zero byte, so the length is bounded by the
    // array size.
    const auto text = [](const char* field, size_t size) { return QString::fromLatin1(field, static_cast<qsizetype>(qstrnlen(field, size))); };
    // Both texts go in with one arg call, so a "%2" inside the symbol is not taken for a
    // placeholder.
    return QStringLiteral("%1 - %2").arg(text(record.symbol, sizeof record.symbol), text(record.companyName, sizeof record.companyName));
}
