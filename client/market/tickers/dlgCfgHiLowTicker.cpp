/*
 * Dialog for the high/low ticker's symbol lists and its look. The two halves are stored at
 * different times: Save and Delete change a list in the settings at once, while colours, font and
 * grid lines are gathered in accept and written as changes against the settings the dialog opened
 * with. Cancel therefore drops the look but not list edits already saved. LoadLists runs at
 * opening, on a pick and after each Save or Delete, and brings the combo and the symbol box back
 * in line with the settings.
 */
#include "client/market/tickers/dlgCfgHiLowTicker.h"

#include "client/market/MarketDialogControls.h"
#include "client/market/tickers/HiLowSymbolLists.h"
#include "core/IUserNotify.h"
#include "ui/controls/CFontPickStatic.h"
#include "ui/controls/MultiLineEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using namespace dialogcontrols;

namespace {

constexpr int kLineChars = 20;

} // namespace

// `settings` is copied twice: m_old stays as the base for comparison, and m_result takes the
// user's choices in accept.
dlgCfgHiLowTicker::dlgCfgHiLowTicker(const QString& list, const HiLowTickerSettings& settings, QWidget* parent)
    : QDialog(parent), m_list(list), m_old(settings), m_result(settings), m_lists(Named(new QComboBox, 1324)),
      m_symbols(Named(new MultiLineEdit, 1325)), m_font(Named(new CFontPickStatic, 1303)), m_hi(Swatch(1527, settings.hi)),
      m_low(Swatch(1528, settings.low)), m_hi52(Swatch(1529, settings.hi52)), m_low52(Swatch(1530, settings.low52)),
      m_background(Swatch(1328, settings.background)),
      m_horz(Named(new QCheckBox(Lang("horizontal_line", "Horizontal Grid Line")), 1327)),
      m_vert(Named(new QCheckBox(Lang("vertical_line", "Vertical  Grid Line")), 1326))
{
    setObjectName(QStringLiteral("dlgCfgHiLowTicker"));
    setWindowTitle(Lang("hilow_config", "Hi/Low Ticker Configure"));
    m_lists->setEditable(true);
    m_symbols->SetUpperCase(true);
    m_font->SetPickMode(1);
    m_font->SetFontText(settings.font);
    m_font->SetTextColor(settings.header);
    m_font->SetBkColor(settings.background);
    m_font->setText(QStringLiteral("ABCD 123.34 123.35"));
    m_horz->setChecked(settings.flag & 1);
    m_vert->setChecked(settings.flag & 2);
    // itemText returns its own copy of the name, which LoadLists needs because it clears the combo
    // before using it.
    connect(m_lists, &QComboBox::activated, this, [this](int index) { LoadLists(m_lists->itemText(index)); });

    auto* save = Named(new QPushButton(Lang("save", "Save")), 1178);
    auto* remove = Named(new QPushButton(Lang("delete", "Delete")), 1144);
    connect(save, &QPushButton::clicked, this, &dlgCfgHiLowTicker::OnSave);
    connect(remove, &QPushButton::clicked, this, &dlgCfgHiLowTicker::OnDelete);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_lists, 0, 0, 1, 2);
    grid->addWidget(save, 1, 0);
    grid->addWidget(remove, 1, 1);
    // Spans grid rows 2 to 8, beside the labelled controls in columns 2 and 3.
    grid->addWidget(m_symbols, 2, 0, 7, 2);
    int row = 0;
    auto labelled = [&](int id, const char* key, const char* english, QWidget* control) {
        // The label and its control share a row; `row` moves on only when the control is added.
        grid->addWidget(Named(new QLabel(Lang(key, english)), id), row, 2);
        grid->addWidget(control, row++, 3);
    };
    labelled(1689, "font", "Font", m_font);
    labelled(1157, "hi_ticker", "Hi Ticker", m_hi);
    labelled(1158, "low_ticker", "Low Ticker", m_low);
    labelled(1159, "hi52_ticker", "Hi 52 Ticker", m_hi52);
    labelled(1690, "low52_ticker", "Low 52 Ticker", m_low52);
    labelled(1691, "background", "Background", m_background);
    grid->addWidget(m_horz, row++, 2, 1, 2);
    grid->addWidget(m_vert, row++, 2, 1, 2);
    auto* ok = Named(new QPushButton(Lang("ok", "OK")), 1);
    auto* cancel = Named(new QPushButton(Lang("cancel", "Cancel")), 2);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // Six labelled rows and two check boxes leave `row` at 8, which the symbol box still covers,
    // so the buttons go to row 9.
    grid->addLayout(buttons, std::max(row, 9), 0, 1, 4);

    LoadLists(list);
}

// Refills the combo from the settings and shows the symbols of `current`. An empty or unlisted
// name is no error: the combo shows it as typed, and the symbol box gets whatever rows bear that
// name, usually none.
void dlgCfgHiLowTicker::LoadLists(const QString& current)
{
    m_lists->clear();
    m_symbols->clear();
    for (const std::string& name : hiLowLists::Names())
        m_lists->addItem(QString::fromStdString(name));
    // The combo shows the list whose symbols the edit holds: the listed name equal to
    // `current` (without regard to case), else `current` itself as a new name.
    const int index = current.isEmpty() ? -1 : m_lists->findText(current, Qt::MatchFixedString);
    m_lists->setCurrentIndex(index);
    // The listed spelling is used because hiLowLists::Symbols matches in exact case: "tech" finds
    // the entry "Tech" and then reads its rows.
    const QString shown = index >= 0 ? m_lists->itemText(index) : current;
    m_lists->setEditText(shown);
    QString text;
    for (const std::string& symbol : hiLowLists::Symbols(shown.toStdString()))
        text += QString::fromStdString(symbol) + QLatin1Char('\n');
    m_symbols->setPlainText(text);
}

// Returns the trimmed name from the combo, or an empty string after telling the user why it can't
// be used. Both callers stop on the empty string, so no list is touched.
QString dlgCfgHiLowTicker::CheckedName(const char* emptyText)
{
    const QString name = m_lists->currentText().trimmed();
    if (name.isEmpty() || name.size() > hiLowLists::kMaxName) {
        ShowMessage(GetLangTextDef("empty_ticker", emptyText));
        return {};
    }
    // The list is stored under its name as an element of the settings file.
    if (!hiLowLists::ValidName(name.toStdString())) {
        ShowMessage(GetLangTextDef("invalid_ticker",
                                   "Ticker Name must begin with a letter and hold only letters, digits, '_', '-' or '.'"));
        return {};
    }
    return name;
}

void dlgCfgHiLowTicker::OnSave()
{
    const QString name = CheckedName("Ticker Name cannot be empty");
    if (name.isEmpty())
        return;
    std::vector<std::string> symbols;
    for (const QString& line : m_symbols->toPlainText().split(QLatin1Char('\n'))) {
        // The cut to kLineChars comes before the trim, so leading blanks count towards the 20
        // characters. Blank lines are skipped.
        const QString symbol = line.left(kLineChars).trimmed();
        if (!symbol.isEmpty())
            symbols.push_back(symbol.toStdString());
    }
    // With no symbols left, Write removes the old rows and adds none, so the list drops out of the
    // combo on reload.
    hiLowLists::Write(name.toStdString(), symbols);
    // Reading the list back shows the symbols as stored, without the blank lines and cut-off text.
    LoadLists(name);
}

void dlgCfgHiLowTicker::OnDelete()
{
    const QString name = CheckedName("Ticker Name cannot be empty!");
    if (name.isEmpty())
        return;
    hiLowLists::Remove(name.toStdString());
    // Once its rows are gone the name is no longer listed in that spelling, but it stays in the
    // combo's edit field, ready to be saved as a new list.
    LoadLists(name);
}

// Takes over the chosen list name and the look, and stores the look before the dialog closes. The
// symbol box isn't stored here; only Save does that.
void dlgCfgHiLowTicker::accept()
{
    m_list = m_lists->currentText().trimmed().left(hiLowLists::kMaxName);
    HiLowTickerSettings& r = m_result;
    // Only the two line bits are replaced: an old flag of 7 with just the vertical box checked
    // gives 4 | 2 = 6.
    r.flag = (m_old.flag & ~3) | (m_horz->isChecked() ? 1 : 0) | (m_vert->isChecked() ? 2 : 0);
    r.hi = m_hi->GetColor();
    r.low = m_low->GetColor();
    r.hi52 = m_hi52->GetColor();
    r.low52 = m_low52->GetColor();
    r.background = m_background->GetColor();
    r.font = m_font->GetFontText(49);
    // The font control carries the header's text colour as well as the font, as set up in the
    // constructor.
    r.header = m_font->GetTextColor();
    // m_result must be complete by now, since Write is given m_old to compare it with.
    r.Write(m_old);
    QDialog::accept();
}
