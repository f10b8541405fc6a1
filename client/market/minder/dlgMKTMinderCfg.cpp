/*
 * Edits a market-watch list's columns, look and name in one dialog. The constructor copies the
 * look into m_fields and fills two lists from the caller's column layout: the hidden columns and
 * the shown ones in order. The buttons only move items between or within these lists, and the
 * layout stays untouched until accept turns item positions into column indexes and stores the
 * look. Items carry nothing but their text, so FillLists and ColumnOf must agree on which text
 * stands for a column.
 */
#include "client/market/minder/dlgMKTMinderCfg.h"

#include "client/market/MarketDialogControls.h"
#include "core/ColumnsHelper.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "ui/controls/CColorPickStatic.h"
#include "ui/controls/CFontPickStatic.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using dialogcontrols::Named;

namespace {

// The grid's first column, which never leaves position 0: the lists leave it out.
constexpr const char* kBlankColumn = " ";

} // namespace

// The controls are bound to m_fields, the dialog's own copy, and not to the caller's `fields`.
// m_fields must therefore stay declared before m_font, whose initialiser already uses it.
dlgMKTMinderCfg::dlgMKTMinderCfg(ColumnsHelper& columns, const MKTMinderSettings& fields, QWidget* parent)
    : DisplaySettingsDialog("dlgMKTMinderCfg", "Market Minder Configure", "market_watch_config", parent),
      m_columns(columns), m_fields(fields), m_remain(Named(new QListWidget(this), 1579)),
      m_using(Named(new QListWidget(this), 1581)), m_horz(CheckBox(1294, "Horizontal Grid Line", "horizontal_line")),
      m_vert(CheckBox(1295, "Vertitcal Grid Line", "vertical_line")),
      m_font(BindFont(1245, "ABCD Font", m_fields.font)), m_name(Named(new QLineEdit(this), 1953))
{
    m_horz->setChecked(fields.flag & MKTMinderSettings::kHorzLines);
    m_vert->setChecked(fields.flag & MKTMinderSettings::kVertLines);
    m_font->SetTextColor(fields.fontColour);
    // The sample shows the font colour on the grid's background, as the rows will.
    m_font->SetBkColor(fields.background);
    FillLists();

    auto* colours = Group(1689, "Color", "color");
    auto* colourGrid = new QGridLayout(colours);
    const struct
    {
        int labelId;
        const char* text;
        const char* key;
        int id;
        // A reference, so that BindSwatch is handed the member of m_fields itself and not a copy
        // held in this local table.
        COLORREF& field;
    } swatches[] = {{1690, "Background ", "background", 1296, m_fields.background},
                    {1157, "Security Symbol", "symbol", 1297, m_fields.symbol},
                    {1158, "Up Ticker", "up_ticker", 1298, m_fields.up},
                    {1159, "Down Ticker", "down_ticker", 1299, m_fields.down}};
    int row = 0;
    for (const auto& s : swatches) {
        colourGrid->addWidget(Label(s.labelId, s.text, s.key), row, 0);
        // The row advances only here, after the label has used it, so label and swatch share a
        // row. After four swatches it is 4, where the font sample spans both columns.
        colourGrid->addWidget(BindSwatch(s.id, s.field), row++, 1);
    }
    colourGrid->addWidget(m_font, row, 0, 1, 2);

    auto* add = Button(1542, ">>");
    auto* remove = Button(1543, "<<");
    auto* up = Button(1582, "Up", "up");
    auto* down = Button(1583, "Down", "down");
    connect(add, &QPushButton::clicked, this, &dlgMKTMinderCfg::OnAdd);
    connect(remove, &QPushButton::clicked, this, &dlgMKTMinderCfg::OnRemove);
    connect(up, &QPushButton::clicked, this, &dlgMKTMinderCfg::OnUp);
    connect(down, &QPushButton::clicked, this, &dlgMKTMinderCfg::OnDown);

    auto* lists = new QGridLayout;
    lists->addWidget(Label(1841, "Remain Fields", "remain_field"), 0, 0);
    lists->addWidget(Label(1842, "Using Fields", "using_field"), 0, 2);
    lists->addWidget(m_remain, 1, 0);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(add);
    moves->addWidget(remove);
    moves->addStretch();
    lists->addLayout(moves, 1, 1);
    lists->addWidget(m_using, 1, 2);
    auto* order = new QVBoxLayout;
    order->addStretch();
    order->addWidget(up);
    order->addWidget(down);
    order->addStretch();
    lists->addLayout(order, 1, 3);

    auto* name = new QHBoxLayout;
    name->addWidget(Label(0, "Name"));
    name->addWidget(m_name);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(name);
    layout->addLayout(lists);
    layout->addWidget(colours);
    layout->addWidget(m_horz);
    layout->addWidget(m_vert);
    layout->addLayout(OkCancelRow());
}

void dlgMKTMinderCfg::SetName(const QString& name)
{
    m_name->setText(name);
}

QString dlgMKTMinderCfg::GetName() const
{
    return m_name->text();
}

void dlgMKTMinderCfg::FillLists()
{
    // An index of -1 marks a hidden column and sends it to the remaining fields; the others are
    // listed in title order. A column whose text is empty in the current language is in neither
    // list, so accept leaves its index alone.
    const bool english = IsEnglishUI();
    for (const std::string& name : m_columns.GetTitleOrder()) {
        const ColumnInfo* column = name.empty() ? nullptr : m_columns.GetColumn(name);
        if (!column || column->name == kBlankColumn)
            continue;
        const std::string& text = english ? column->name : column->title;
        if (text.empty())
            continue;
        (column->index == -1 ? m_remain : m_using)->addItem(QString::fromStdString(text));
    }
}

// Reverses the choice of text made in FillLists: in English the item's text is the column name
// itself, otherwise the title is first turned back into a name.
ColumnInfo* dlgMKTMinderCfg::ColumnOf(const QString& text) const
{
    const std::string t = text.toStdString();
    return m_columns.GetColumn(IsEnglishUI() ? t : m_columns.FindNameByTitle(t));
}

int dlgMKTMinderCfg::SelectedRow(const QListWidget* list) const
{
    // The message is shown here, so callers simply stop on a negative row without telling the user
    // again.
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty()) {
        ShowMessage(GetLangTextDef("select_field", "Please select a field first!"));
        return -1;
    }
    return list->row(selected.front());
}

void dlgMKTMinderCfg::MoveItem(QListWidget* from, int row, QListWidget* to)
{
    // takeItem removes the item without deleting it, and addItem passes it to the other list, so
    // the item always needs a new owner here. It lands at the end and stays selected, which lets
    // the user move it on at once.
    QListWidgetItem* item = from->takeItem(row);
    to->addItem(item);
    to->setCurrentItem(item);
}

void dlgMKTMinderCfg::OnAdd()
{
    const int row = SelectedRow(m_remain);
    if (row >= 0)
        MoveItem(m_remain, row, m_using);
}

void dlgMKTMinderCfg::OnRemove()
{
    const int row = SelectedRow(m_using);
    if (row < 0)
        return;
    const QString text = m_using->item(row)->text();
    // Bit 1 of the flags marks a fixed column; in the default set that is Symbol, besides the
    // blank column, which is not listed. An item that matches no column is not held back.
    if (const ColumnInfo* column = ColumnOf(text); column && (column->flags & 1)) {
        ShowMessage("The column \"" + text.toStdString() + "\" cannot be removed.");
        return;
    }
    MoveItem(m_using, row, m_remain);
}

void dlgMKTMinderCfg::OnUp()
{
    const int row = SelectedRow(m_using);
    // Covers both no selection (-1) and the first row, which has nowhere to go.
    if (row <= 0)
        return;
    // With A, B, C and row 2, taking C and inserting it at 1 gives A, C, B. Taking an item loses
    // its selection, so it is made current again and repeated clicks keep moving it.
    QListWidgetItem* item = m_using->takeItem(row);
    m_using->insertItem(row - 1, item);
    m_using->setCurrentItem(item);
}

void dlgMKTMinderCfg::OnDown()
{
    const int row = SelectedRow(m_using);
    // Stops for no selection and for the last row: with three items, row 2 gives 3, which is not
    // below the count.
    if (row < 0 || row + 1 >= m_using->count())
        return;
    QListWidgetItem* item = m_using->takeItem(row);
    // Once the item is taken, those after it have moved up by one, so row + 1 lies just behind its
    // former neighbour: A, B, C with row 0 becomes B, A, C.
    m_using->insertItem(row + 1, item);
    m_using->setCurrentItem(item);
}

void dlgMKTMinderCfg::accept()
{
    TakeBack();
    // Only the two grid-line bits are replaced and any other bits of the word survive: 7 with just
    // the horizontal box checked becomes 4, then 5.
    m_fields.flag = (m_fields.flag & ~(MKTMinderSettings::kHorzLines | MKTMinderSettings::kVertLines)) |
                    (m_horz->isChecked() ? MKTMinderSettings::kHorzLines : 0) |
                    (m_vert->isChecked() ? MKTMinderSettings::kVertLines : 0);
    m_fields.fontColour = m_font->GetTextColor();
    // The blank column keeps position 0; the listed fields follow it.
    ColumnInfo* blank = m_columns.GetColumn(kBlankColumn);
    if (blank)
        blank->index = 0;
    // With a blank column the shown fields are numbered from 1, so three of them get 1, 2 and 3;
    // without one they start at 0.
    const int first = blank ? 1 : 0;
    for (int i = 0; i < m_using->count(); ++i)
        if (ColumnInfo* column = ColumnOf(m_using->item(i)->text()))
            column->index = first + i;
    // Stores the same -1 that FillLists reads as hidden when the dialog is next opened.
    for (int i = 0; i < m_remain->count(); ++i)
        if (ColumnInfo* column = ColumnOf(m_remain->item(i)->text()))
            column->index = -1;
    // The look is stored before the dialog closes, so by the time its modal loop returns, both the
    // settings and Result() hold the new values.
    m_fields.Write();
    QDialog::accept();
}
