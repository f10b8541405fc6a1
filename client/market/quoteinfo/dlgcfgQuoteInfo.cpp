/*
 * Lets the user edit a copy of a window's look and the shared field order, and applies both only
 * on OK. The constructor fills the controls from the given look and from FieldPositions; each list
 * row carries its field number, so moving rows is all the editing the order needs. On OK, accept
 * turns the controls and rows back into a look and positions and stores the positions, then
 * RunQuoteInfoConfig hands the look to the caller and stores it.
 */
#include "client/market/quoteinfo/dlgcfgQuoteInfo.h"

#include "client/market/MarketDialogControls.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "ui/controls/CColorPickStatic.h"
#include "ui/controls/CFontPickStatic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace dialogcontrols;

namespace {

// The field number travels in UserRole, since the shown text depends on the language and accept
// needs the field itself. The list that takes the item owns it.
QListWidgetItem* FieldItem(QuoteInfoField field)
{
    auto* item = new QListWidgetItem(quoteinfo::FieldName(field));
    item->setData(Qt::UserRole, static_cast<int>(field));
    return item;
}

void SelectFieldFirst()
{
    ShowMessage(GetLangTextDef("select_field", "Please select a field first!"));
}

} // namespace

// The lists and boxes created here have no parent yet; adding them to the dialog's grid layout
// makes the dialog their parent, which then deletes them.
dlgcfgQuoteInfo::dlgcfgQuoteInfo(const QuoteInfoLook& look, QWidget* parent)
    : QDialog(parent), m_result(look), m_background(Swatch(1580, look.background)), m_up(Swatch(1584, look.up)),
      m_down(Swatch(1585, look.down)), m_item(Swatch(1575, look.item)), m_value(Swatch(1576, look.value)),
      m_font(Named(new CFontPickStatic, 1577)),
      m_horz(Named(new QCheckBox(Lang("horizontal_line", "Horizontal Grid line")), 1294)),
      m_vert(Named(new QCheckBox(Lang("vertical_line", "Vertical  Grid line")), 1295)),
      m_layout(Named(new QComboBox, 1578)), m_remain(Named(new QListWidget, 1579)), m_using(Named(new QListWidget, 1581))
{
    setObjectName(QStringLiteral("dlgcfgQuoteInfo"));
    setWindowTitle(Lang("quote_info_config", "Quote Info Config"));

    m_horz->setChecked(look.flag & QuoteInfoLook::kHorzLines);
    m_vert->setChecked(look.flag & QuoteInfoLook::kVertLines);
    const std::string column1 = GetLangText("column1");
    const std::string column2 = GetLangText("column2");
    // Both texts must exist, so the two entries are either both translated or both English. Their
    // order matters: index 0 is mode 1 and index 1 is mode 2, as accept computes it.
    if (!column1.empty() && !column2.empty())
        m_layout->addItems({QString::fromStdString(column1), QString::fromStdString(column2)});
    else
        m_layout->addItems({QStringLiteral("1   Column"), QStringLiteral("2   Columns")});
    m_layout->setCurrentIndex(look.Mode() == 1 ? 0 : 1);
    m_font->SetPickMode(1);
    m_font->SetFontText(look.font);
    m_font->SetTextColor(look.text);
    m_font->SetBkColor(look.value);
    m_font->setText(QStringLiteral("123.45"));

    const quoteinfo::Positions& positions = quoteinfo::FieldPositions();
    // Splits the fields between the lists: position 0 goes to Remain in field number order, the
    // rest to Using in display order. Each field stands in one list only, and the move buttons
    // keep it so.
    for (int id = 0; id < kQuoteInfoFieldCount; ++id)
        if (positions[static_cast<size_t>(id)] == 0)
            m_remain->addItem(FieldItem(static_cast<QuoteInfoField>(id)));
    for (QuoteInfoField field : quoteinfo::ShownFields(positions))
        m_using->addItem(FieldItem(field));

    auto* grid = new QGridLayout(this);
    int row = 0;
    auto swatch = [&](int labelId, const char* key, const char* english, QWidget* control) {
        grid->addWidget(Named(new QLabel(Lang(key, english)), labelId), row, 0);
        grid->addWidget(control, row++, 1);
    };
    swatch(1689, "background", "Background", m_background);
    swatch(1157, "up_ticker", "Up Tick", m_up);
    swatch(1158, "down_ticker", "Down Tick", m_down);
    swatch(1159, "item_column", "Item Column", m_item);
    swatch(1690, "volume_column", "Volume Column", m_value);
    swatch(1691, "volume_font", "Volume Font", m_font);
    grid->addWidget(m_horz, row++, 0, 1, 2);
    grid->addWidget(m_vert, row++, 0, 1, 2);
    grid->addWidget(m_layout, row++, 0, 1, 2);

    auto button = [&](int id, const char* key, const char* english) {
        return Named(new QPushButton(key ? Lang(key, english) : QString::fromLatin1(english)), id);
    };
    QPushButton* add = button(1542, nullptr, ">>");
    QPushButton* remove = button(1543, nullptr, "<<");
    QPushButton* up = button(1582, "up", "Up");
    QPushButton* down = button(1583, "down", "Down");
    connect(add, &QPushButton::clicked, this, &dlgcfgQuoteInfo::OnAdd);
    connect(remove, &QPushButton::clicked, this, &dlgcfgQuoteInfo::OnRemove);
    connect(up, &QPushButton::clicked, this, &dlgcfgQuoteInfo::OnUp);
    connect(down, &QPushButton::clicked, this, &dlgcfgQuoteInfo::OnDown);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton* move : {add, remove, up, down})
        moves->addWidget(move);
    moves->addStretch();
    grid->addWidget(Named(new QLabel(Lang("remain_field", "Remain Fields")), 1694), 0, 2);
    grid->addWidget(Named(new QLabel(Lang("using_field", "Using Fields")), 1692), 0, 4);
    // Six swatch rows and three full-width rows leave row at 9, so the lists span rows 1 to 8
    // beneath their headings and OK and Cancel take row 9.
    grid->addWidget(m_remain, 1, 2, row - 1, 1);
    grid->addLayout(moves, 1, 3, row - 1, 1);
    grid->addWidget(m_using, 1, 4, row - 1, 1);

    QPushButton* ok = button(1, "ok", "OK");
    QPushButton* cancel = button(2, "cancel", "Cancel");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, row, 0, 1, 5);
}

bool dlgcfgQuoteInfo::MoveAcross(QListWidget* from, QListWidget* to)
{
    const int line = from->currentRow();
    // Qt can keep a current row that is not selected, so both are tested.
    if (line < 0 || !from->currentItem()->isSelected())
        return false;
    // The item has to be taken out first, because it can belong to one list at a time. It becomes
    // current in its new list, so the opposite button moves it straight back.
    to->addItem(from->takeItem(line));
    to->setCurrentRow(to->count() - 1);
    return true;
}

void dlgcfgQuoteInfo::OnAdd()
{
    if (!MoveAcross(m_remain, m_using))
        SelectFieldFirst();
}

void dlgcfgQuoteInfo::OnRemove()
{
    if (!MoveAcross(m_using, m_remain))
        SelectFieldFirst();
}

// Moves the current Using row by -1 or 1 and keeps it current, so repeated clicks carry it on; at
// either end nothing happens. Moving B down in A, B, C, D first leaves A, C, D, then inserts B at
// row 2: A, C, B, D.
void dlgcfgQuoteInfo::MoveUsed(int step)
{
    const int line = m_using->currentRow();
    if (line < 0 || !m_using->currentItem()->isSelected()) {
        SelectFieldFirst();
        return;
    }
    const int to = line + step;
    if (to < 0 || to >= m_using->count())
        return;
    m_using->insertItem(to, m_using->takeItem(line));
    m_using->setCurrentRow(to);
}

void dlgcfgQuoteInfo::OnUp()
{
    MoveUsed(-1);
}

void dlgcfgQuoteInfo::OnDown()
{
    MoveUsed(1);
}

void dlgcfgQuoteInfo::accept()
{
    QuoteInfoLook& r = m_result;
    r.flag = (r.flag & ~(QuoteInfoLook::kHorzLines | QuoteInfoLook::kVertLines)) |
             (m_horz->isChecked() ? QuoteInfoLook::kHorzLines : 0) | (m_vert->isChecked() ? QuoteInfoLook::kVertLines : 0);
    const int mode = m_layout->currentIndex() + 1;
    // Keeps the low byte with the line bits and puts the mode above it. Horizontal lines on,
    // vertical off and two columns, with no other low bits set, give 1 + (2 << 8) = 513.
    r.flag = (r.flag & 0xFF) | (mode << 8);
    r.background = m_background->GetColor();
    r.up = m_up->GetColor();
    r.down = m_down->GetColor();
    r.item = m_item->GetColor();
    r.value = m_value->GetColor();
    r.font = m_font->GetFontText(QuoteInfoLook::kMaxFont);
    r.text = m_font->GetTextColor();

    // Starts all zero, so fields left in Remain are saved as not shown; the first Using row gets
    // 1.
    quoteinfo::Positions positions{};
    for (int line = 0; line < m_using->count(); ++line) {
        const int id = m_using->item(line)->data(Qt::UserRole).toInt();
        if (id >= 0 && id < kQuoteInfoFieldCount)
            positions[static_cast<size_t>(id)] = line + 1;
    }
    quoteinfo::SaveFieldPositions(positions);
    QDialog::accept();
}

// On Cancel the caller's look stays as it was and nothing is stored.
bool RunQuoteInfoConfig(QWidget* parent, QuoteInfoLook& look)
{
    dlgcfgQuoteInfo dialog(look, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    look = dialog.Result();
    look.Write();
    return true;
}
