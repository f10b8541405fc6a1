/*
 * Builds the level-1 ticker's settings dialog and turns its controls back into settings on OK. The
 * constructor fills the controls from the settings handed in and keeps two copies: m_old stays as
 * it came, m_result receives the edits. accept() reads both share limits first and stops if either
 * is refused, then fills m_group and m_result, hands both copies to Write and closes. The caller
 * takes Group() and Result() after OK; after Cancel they still hold the values the dialog was
 * opened with.
 */
#include "client/market/tickers/dlgCfgL1TickerNew.h"

#include "client/market/MarketDialogControls.h"
#include "client/market/tickers/SymbolGroupEditor.h"
#include "core/Globalization.h"
#include "ui/controls/CColorPickStatic.h"
#include "ui/controls/CFontPickStatic.h"
#include "ui/controls/NumberBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <limits>
#include <optional>
#include <string>

using namespace dialogcontrols;

// The font control, radio buttons, tick boxes and edits are created without a parent and become
// children of the dialog when the grid layout takes them, so Qt deletes them with it. Sharing that
// parent is also what makes the two radio buttons exclude each other.
dlgCfgL1TickerNew::dlgCfgL1TickerNew(const QString& group, const L1TickerSettings& settings, QWidget* parent)
    : QDialog(parent), m_group(group), m_old(settings), m_result(settings),
      m_groups(new SymbolGroupEditor(L1TickerSettings::kGroups, this)), m_font(Named(new CFontPickStatic, 1303)),
      m_background(Swatch(1328, settings.background)), m_up(Swatch(1330, settings.up)), m_down(Swatch(1329, settings.down)),
      m_atAsk(Swatch(1333, settings.atAsk)), m_inside(Swatch(1335, settings.inside)), m_atBid(Swatch(1334, settings.atBid)),
      m_bestPrice(Named(new QRadioButton(Lang("filter_bprice", "Filter By Best Price")), 1583)),
      m_timeSales(Named(new QRadioButton(Lang("filter_tsell", "Filter By Time Sale")), 1584)),
      m_minOn(Named(new QCheckBox, 1970)), m_maxOn(Named(new QCheckBox, 1971)), m_min(Named(new QLineEdit, 1028)),
      m_max(Named(new QLineEdit, 1024)), m_horz(Named(new QCheckBox(Lang("horizontal_line", "Horz Grid line")), 1327)),
      m_vert(Named(new QCheckBox(Lang("vertical_line", "Vert Grid line")), 1326))
{
    setObjectName(QStringLiteral("dlgCfgL1TickerNew"));
    const QString caption = QString::fromStdString(GetLangText("level1_ticker"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("L1 Ticker") : caption);

    m_groups->Load(group);
    m_font->SetPickMode(1);
    m_font->SetFontText(settings.font);
    m_font->setText(QStringLiteral("ABCD 123.34 123.35"));
    m_horz->setChecked(settings.flag & L1TickerSettings::kHorzLines);
    m_vert->setChecked(settings.flag & L1TickerSettings::kVertLines);
    (settings.flag & L1TickerSettings::kBestPrice ? m_bestPrice : m_timeSales)->setChecked(true);
    // Each entry ties a tick box to its edit, its bit in shareFlag and its stored number, so both
    // limits go through the same steps.
    const struct
    {
        QCheckBox* box;
        QLineEdit* edit;
        int32_t bit;
        int32_t value;
    } filters[] = {{m_minOn, m_min, L1TickerSettings::kMinOn, settings.shareMin},
                   {m_maxOn, m_max, L1TickerSettings::kMaxOn, settings.shareMax}};
    for (const auto& f : filters) {
        f.box->setChecked(settings.shareFlag & f.bit);
        f.edit->setText(QString::number(f.value));
        // The box was set before the connection below exists, so the edit's first enabled state
        // has to be set here; later toggles reach it through the signal.
        f.edit->setEnabled(f.box->isChecked());
        connect(f.box, &QCheckBox::toggled, f.edit, &QLineEdit::setEnabled);
    }

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_groups, 0, 0, 6, 2);
    int row = 0;
    // Puts a caption in column 2 and its control in column 3, then moves `row` on. The lambda
    // shares `row` by reference, so the order of the calls is the order on screen.
    auto label = [&](int id, const char* key, const char* english, QWidget* control) {
        grid->addWidget(Named(new QLabel(Lang(key, english)), id), row, 2);
        grid->addWidget(control, row++, 3);
    };
    label(1813, "font", "Font", m_font);
    label(1814, "background", "Back ground", m_background);
    grid->addWidget(m_bestPrice, row++, 2, 1, 2);
    label(1815, "up_ticker", "Up Ticker", m_up);
    label(1816, "down_ticker", "Down ticker", m_down);
    grid->addWidget(m_timeSales, row++, 2, 1, 2);
    label(1843, "ge_ask", ">= Ask", m_atAsk);
    label(1844, "in_side", "In Side", m_inside);
    label(1845, "le_bid", "<= Bid", m_atBid);
    auto filterRow = [&](int id, const char* key, const char* english, QCheckBox* box, QLineEdit* edit) {
        grid->addWidget(Named(new QLabel(Lang(key, english)), id), row, 0);
        grid->addWidget(box, row, 1);
        grid->addWidget(edit, row++, 2);
    };
    // The right side has used rows 0 to 8, so `row` is 9 and stays 9. The lower bound of 6 keeps
    // the filter rows under the group editor, which covers rows 0 to 5, should the right side
    // become shorter.
    row = std::max(row, 6);
    filterRow(1997, "share_size_from", "Share Size From", m_minOn, m_min);
    filterRow(1998, "share_size_to", "Share Size To", m_maxOn, m_max);
    grid->addWidget(m_horz, row, 0);
    grid->addWidget(m_vert, row++, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Ok)->setText(Lang("ok", "OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Lang("cancel", "Cancel"));
    // accept is virtual, so this connection reaches the override below, which can leave the dialog
    // open.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, row, 0, 1, 4);
}

void dlgCfgL1TickerNew::accept()
{
    // A limit is the box's whole text; a number outside 1 to kMaxShares is stored as 0.
    const auto limit = [](QLineEdit* edit, const char* key, const char* english) -> std::optional<int32_t> {
        const std::string label = Lang(key, english).toStdString();
        // The bounds are the whole int64_t range, which leaves the limit on share counts to
        // ShareLimit.
        const std::optional<int64_t> typed =
            ReadWholeBox(edit->text(), WholeBox{label, std::numeric_limits<int64_t>::min(),
                                                std::numeric_limits<int64_t>::max(), 0, false,
                                                label + " must be a whole number."});
        // No value means the text was refused: the focus goes to that edit and the caller returns
        // with the dialog still open.
        if (!typed) {
            edit->setFocus();
            return std::nullopt;
        }
        return L1TickerSettings::ShareLimit(*typed);
    };
    // Both limits are read whether or not their boxes are ticked, so the number of a filter that
    // is off is kept too.
    const std::optional<int32_t> shareMin = limit(m_min, "share_size_from", "Share Size From");
    if (!shareMin)
        return;
    const std::optional<int32_t> shareMax = limit(m_max, "share_size_to", "Share Size To");
    if (!shareMax)
        return;
    // Both numbers are in hand before the first member changes, so a refused number leaves Group()
    // and Result() untouched.
    m_group = m_groups->Text().left(9);
    L1TickerSettings& r = m_result;
    // The low four bits are cleared and the choices added, while higher bits carry over: an old
    // flag of 0x25 contributes 0x20.
    r.flag = (m_old.flag & ~0xF) | (m_horz->isChecked() ? L1TickerSettings::kHorzLines : 0) |
             (m_vert->isChecked() ? L1TickerSettings::kVertLines : 0) |
             (m_bestPrice->isChecked() ? L1TickerSettings::kBestPrice : 0) |
             (m_timeSales->isChecked() ? L1TickerSettings::kTimeSales : 0);
    r.background = m_background->GetColor();
    r.up = m_up->GetColor();
    r.down = m_down->GetColor();
    r.atAsk = m_atAsk->GetColor();
    r.inside = m_inside->GetColor();
    r.atBid = m_atBid->GetColor();
    r.font = m_font->GetFontText(50);
    // Masked the same way, so bits of shareFlag above the low four survive OK.
    r.shareFlag = (m_old.shareFlag & ~0xF) | (m_minOn->isChecked() ? L1TickerSettings::kMinOn : 0) |
                  (m_maxOn->isChecked() ? L1TickerSettings::kMaxOn : 0);
    r.shareMin = *shareMin;
    r.shareMax = *shareMax;
    // Needs every field of r set and m_old still as it was at opening, because m_old is the base
    // of the comparison.
    r.Write(m_old);
    QDialog::accept();
}
