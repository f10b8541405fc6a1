/*
 * Lets the user choose the font, colours, switches and columns of the account and position grids.
 * The members holding these settings and the mode have to be set before the first exec, which
 * copies them into the controls once. The buttons move entries between the Remain and Using lists
 * without touching the columns themselves. On OK, accept copies the controls back to the members
 * and turns the order of the lists into column indexes, provided the first column is the one the
 * mode demands.
 */
#include "client/managers/accounts/dlgCfgAcctMng.h"

#include "client/managers/ColourControls.h"
#include "client/managers/accounts/AccountColumns.h"
#include "client/shell/LangUi.h"
#include "core/ColumnsHelper.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "ui/controls/CColorPickStatic.h"
#include "ui/controls/CFontPickStatic.h"
#include "ui/controls/CKWListBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

using colourcontrols::ColourControl;

// Entry i goes with m_labels[i], m_swatches[i] and m_colours[i], so the order here must follow the
// colour enumerators.
constexpr ColourControl kColourControls[dlgCfgAcctMng::ColourCount] = {
    {"1658", "1359", "Cash Position", "cash_position"},
    {"1659", "1360", "Margin Position", "margin_position"},
    {"1660", "1361", "Short Position", "short_position"},
    {"1661", "1362", "Position Background", "position_background"},
    {"1662", "1363", "Account Foreground", "account_foreground"},
    {"1663", "1364", "Account Background", "account_background"},
    {"1664", "1365", "BuyShares Foreground", "buyshare_fg"},
    {"1665", "1366", "SellShares Foreground", "sellshare_fg"},
};

// One check box: id becomes its object name, text its first caption, and langKey is the key under
// which SetWndLangText looks for a caption in the user's language.
struct CheckControl
{
    const char* id;
    const char* text;
    const char* langKey;
};

// Ordered like m_checks and m_switches, which are reached by the same index; OnlyIntra and
// ZeroShare pick their boxes from this order.
constexpr CheckControl kCheckControls[dlgCfgAcctMng::SwitchCount] = {
    {"1680", "Unrealized using Last Price pre/post market", "unrealized_market"},
    {"1681", "Show Intraday active position only", "show_actpos"},
    {"2123", "Show zero share positions", "show_zeropos"},
};

// List entries keep their column's name as item data: two columns may share a title.
constexpr int kNameRole = Qt::UserRole;

// Goes by the stored name, as the visible text may be a translated title that does not identify
// the column.
std::string NameOf(const QListWidgetItem* item)
{
    return item->data(kNameRole).toString().toStdString();
}

// With auto-default off, a button that has the focus does not become the dialog's default, so
// Enter stays with OK.
QPushButton* MakeButton(const char* id, const char* text, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(id));
    button->setAutoDefault(false);
    return button;
}

} // namespace

dlgCfgAcctMng::dlgCfgAcctMng(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgCfgAcctMng"));
    setWindowTitle(QStringLiteral("Configuration"));

    const colourcontrols::FontRow font = colourcontrols::MakeFontRow(this);
    m_fontSample = font.sample;

    auto* colours = new QGridLayout;
    colours->addWidget(font.label, 0, 0);
    colours->addWidget(m_fontSample, 0, 1);
    // Row 0 holds the font, so colour i sits in row i + 1; after eight colours the three switches
    // take rows 9 to 11.
    for (int i = 0; i < ColourCount; ++i) {
        const colourcontrols::ColourRow row = colourcontrols::MakeColourRow(kColourControls[i], this);
        m_labels[i] = row.label;
        m_swatches[i] = row.swatch;
        colours->addWidget(m_labels[i], i + 1, 0);
        colours->addWidget(m_swatches[i], i + 1, 1);
    }
    for (int i = 0; i < SwitchCount; ++i) {
        const CheckControl& c = kCheckControls[i];
        m_checks[i] = new QCheckBox(QString::fromLatin1(c.text), this);
        m_checks[i]->setObjectName(QString::fromLatin1(c.id));
        SetWndLangText(m_checks[i], c.langKey);
        colours->addWidget(m_checks[i], ColourCount + 1 + i, 0, 1, 2);
    }

    auto* columnsBox = new QGroupBox(QStringLiteral("Columns Config"), this);
    auto* remainBox = new QGroupBox(QStringLiteral("Remain"), columnsBox);
    auto* usingBox = new QGroupBox(QStringLiteral("Using"), columnsBox);
    m_remain = new CKWListBox(remainBox);
    m_remain->setObjectName(QStringLiteral("1579"));
    m_using = new CKWListBox(usingBox);
    m_using->setObjectName(QStringLiteral("2100"));
    // The move buttons act on one current entry, which single selection guarantees is the only one
    // marked.
    for (QListWidget* list : {m_remain, m_using})
        list->setSelectionMode(QAbstractItemView::SingleSelection);
    (new QVBoxLayout(remainBox))->addWidget(m_remain);
    (new QVBoxLayout(usingBox))->addWidget(m_using);
    QPushButton* toUsing = MakeButton("2101", ">>", columnsBox);
    QPushButton* toRemain = MakeButton("1019", "<<", columnsBox);
    QPushButton* up = MakeButton("1020", "Up", columnsBox);
    QPushButton* down = MakeButton("1021", "Down", columnsBox);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {toUsing, toRemain, up, down})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* lists = new QHBoxLayout(columnsBox);
    lists->addWidget(remainBox);
    lists->addLayout(buttons);
    lists->addWidget(usingBox);
    connect(toUsing, &QPushButton::clicked, this, &dlgCfgAcctMng::MoveToUsing);
    connect(toRemain, &QPushButton::clicked, this, &dlgCfgAcctMng::MoveToRemain);
    connect(up, &QPushButton::clicked, this, &dlgCfgAcctMng::MoveUp);
    connect(down, &QPushButton::clicked, this, &dlgCfgAcctMng::MoveDown);

    QPushButton* ok = MakeButton("IDOK", "OK", this);
    ok->setDefault(true);
    SetWndLangText(ok, "ok");
    QPushButton* cancel = MakeButton("IDCANCEL", "Cancel", this);
    SetWndLangText(cancel, "cancel");
    connect(ok, &QPushButton::clicked, this, &dlgCfgAcctMng::accept);
    connect(cancel, &QPushButton::clicked, this, &dlgCfgAcctMng::reject);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch();
    okRow->addWidget(ok);
    okRow->addWidget(cancel);

    auto* top = new QHBoxLayout;
    top->addLayout(colours);
    top->addWidget(columnsBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(okRow);
    SetWndLangText(this, "config");
}

// Has to come before the first exec: InitDialog reads the mode once to enable and hide controls,
// while the check on OK reads it again.
void dlgCfgAcctMng::SetMode(char mode)
{
    m_mode = mode;
}

// The controls are filled on the first call only; running the same dialog again shows them as they
// were left.
int dlgCfgAcctMng::exec()
{
    if (!m_initialised)
        InitDialog();
    return QDialog::exec();
}

void dlgCfgAcctMng::InitDialog()
{
    m_initialised = true;
    m_fontSample->SetPickMode(1);
    m_fontSample->SetFontText(m_font);
    m_fontSample->SetTextColor(0);
    // The swatches show the colours the screen is using.
    for (int i = 0; i < ColourCount; ++i)
        m_swatches[i]->SetColor(m_colours[i]);
    for (int i = 0; i < SwitchCount; ++i)
        m_checks[i]->setChecked(m_switches[i] != 0);

    // Position colours belong to position grids, account colours to account grids.
    const bool accountMode = m_mode == 'a';
    // Any mode other than 'a', 'p' and 'P' leaves all the swatches enabled and both switches below
    // visible.
    const bool positionMode = m_mode == 'p' || m_mode == 'P';
    // Both loops count through the enumerators, so the position colours must stay consecutive, and
    // the account colours too.
    for (int i = CashPosition; i <= PositionBack; ++i) {
        m_swatches[i]->setEnabled(!accountMode);
        m_labels[i]->setEnabled(!accountMode);
    }
    for (int i = AccountText; i <= AccountBack; ++i) {
        m_swatches[i]->setEnabled(!positionMode);
        m_labels[i]->setEnabled(!positionMode);
    }
    // 'p' hides this switch and 'P' keeps it, though both count as position modes.
    m_checks[OnlyIntra]->setHidden(accountMode || m_mode == 'p');
    m_checks[ZeroShare]->setHidden(accountMode);
    FillColumnLists();
}

// Uses m_columns without a test; FillColumnLists returns early when it is null. A column that is
// not found keeps its name as the text.
void dlgCfgAcctMng::AddEntry(QListWidget* list, const std::string& name)
{
    std::string text = name;
    // The titles in the language the columns were titled in.
    if (!m_columns->IsEnglish()) {
        if (const ColumnInfo* column = m_columns->GetColumn(name))
            text = column->title;
    }
    // Giving the list as parent appends the item and hands it to the list, which deletes it.
    auto* item = new QListWidgetItem(QString::fromStdString(text), list);
    item->setData(kNameRole, QString::fromStdString(name));
}

// Both lists follow the title order; a column with an index of 0 or more is in use, and the others
// are offered under Remain.
void dlgCfgAcctMng::FillColumnLists()
{
    m_remain->clear();
    m_using->clear();
    if (!m_columns)
        return;
    for (const std::string& name : m_columns->GetTitleOrder()) {
        if (name.empty())
            continue;
        AddEntry(m_columns->GetColumnIndex(name) >= 0 ? m_using : m_remain, name);
    }
}

// Returns the list when an entry is selected, otherwise tells the user and returns null. Both
// tests are needed, because a list can have a current item that is not selected.
QListWidget* dlgCfgAcctMng::SelectedIn(QListWidget* list) const
{
    if (list->currentItem() && list->currentItem()->isSelected())
        return list;
    std::string text = GetLangText("select_field");
    if (text.empty())
        text = "Please select a field first!";
    ShowMessage(text);
    return nullptr;
}

void dlgCfgAcctMng::MoveEntry(QListWidget* from, QListWidget* to)
{
    // takeItem gives up the list's ownership without deleting the item, so it has to be added to
    // the other list. The caller must have checked the selection: with no current row this would
    // be null.
    QListWidgetItem* item = from->takeItem(from->currentRow());
    to->addItem(item);
    to->setCurrentItem(item);
    item->setSelected(true);
}

// Bit 0 of the flags marks a column that must stay in use. An unknown column, or no columns at
// all, counts as free to move.
bool dlgCfgAcctMng::IsFixed(const std::string& name) const
{
    const ColumnInfo* column = m_columns ? m_columns->GetColumn(name) : nullptr;
    return column && (column->flags & 1);
}

void dlgCfgAcctMng::MoveToUsing()
{
    if (SelectedIn(m_remain))
        MoveEntry(m_remain, m_using);
}

void dlgCfgAcctMng::MoveToRemain()
{
    if (!SelectedIn(m_using))
        return;
    const QListWidgetItem* item = m_using->currentItem();
    if (IsFixed(NameOf(item))) {
        char text[160];
        // Cuts a very long title so that the message fits in 159 bytes and the terminator.
        std::snprintf(text, sizeof text, "The column \"%s\" cannot be removed.", item->text().toUtf8().constData());
        ShowMessage(text);
        return;
    }
    MoveEntry(m_using, m_remain);
}

void dlgCfgAcctMng::MoveUp()
{
    if (!SelectedIn(m_using))
        return;
    const int row = m_using->currentRow();
    if (row <= 0)
        return;
    QListWidgetItem* item = m_using->takeItem(row);
    // With A, B, C and C selected, taking row 2 leaves A, B and inserting at 1 gives A, C, B.
    // Taking an item loses its selection, so it is set again and Up can be pressed repeatedly.
    m_using->insertItem(row - 1, item);
    m_using->setCurrentItem(item);
    item->setSelected(true);
}

void dlgCfgAcctMng::MoveDown()
{
    if (!SelectedIn(m_using))
        return;
    const int row = m_using->currentRow();
    if (row < 0 || row + 1 >= m_using->count())
        return;
    QListWidgetItem* item = m_using->takeItem(row);
    // The row is counted after the removal: moving A down in A, B, C leaves B, C, and inserting at
    // 1 gives B, A, C.
    m_using->insertItem(row + 1, item);
    m_using->setCurrentItem(item);
    item->setSelected(true);
}

// Both checks come before the first write, so a refused order leaves every column index as it was.
// Without columns there is nothing to apply, which counts as success.
bool dlgCfgAcctMng::ApplyColumnLists()
{
    if (!m_columns)
        return true;
    const std::string first = m_using->count() > 0 ? NameOf(m_using->item(0)) : std::string();
    if (m_mode == 'a' && first != accountcolumns::kAccount) {
        ShowMessage("Account must be the first column!");
        return false;
    }
    if ((m_mode == 'p' || m_mode == 'P') && first != accountcolumns::kBlank) {
        ShowMessage("No column should be moved to position 0!");
        return false;
    }
    // The place in the list becomes the column's index: the first entry gets 0, the second 1.
    for (int row = 0; row < m_using->count(); ++row) {
        if (ColumnInfo* column = m_columns->GetColumn(NameOf(m_using->item(row))))
            column->index = row;
    }
    // -1 marks a column as not in use, which is how FillColumnLists sorts it into Remain.
    for (int row = 0; row < m_remain->count(); ++row) {
        if (ColumnInfo* column = m_columns->GetColumn(NameOf(m_remain->item(row))))
            column->index = -1;
    }
    return true;
}

void dlgCfgAcctMng::accept()
{
    m_font = m_fontSample->GetFontText(50);
    for (int i = 0; i < ColourCount; ++i)
        m_colours[i] = m_swatches[i]->GetColor();
    for (int i = 0; i < SwitchCount; ++i)
        m_switches[i] = m_checks[i]->isChecked() ? 1 : 0;
    // A refused column order keeps the dialog open with the lists as the user arranged them, so
    // the order can be corrected.
    if (!ApplyColumnLists())
        return;
    QDialog::accept();
}
