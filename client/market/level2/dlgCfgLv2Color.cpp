/*
 * Edits a copy of one pane's BookSettings, which the caller reads back through Fields() after OK.
 * ShowFields carries m_fields into the controls and ReadControls carries them back, checking the
 * number boxes before it changes a field. The tier colours take a shorter path: Lv2TierBands holds
 * a reference to the array inside m_fields and writes each picked colour straight into it. OK and
 * "Set As Default" both go through ReadControls, so the defaults are stored only from values that
 * passed its checks.
 */
#include "client/market/level2/dlgCfgLv2Color.h"

#include "client/market/MarketDialogControls.h"
#include "client/market/level2/Lv2Defaults.h"
#include "client/shell/LangUi.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "ui/controls/CColorPickStatic.h"
#include "ui/controls/CFontPickStatic.h"
#include "ui/controls/IPickDialogs.h"
#include "ui/controls/MultiLineEdit.h"
#include "ui/controls/NumberBox.h"
#include "ui/controls/NumberBoxText.h"
#include "ui/GdiQt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

constexpr int kBands = 8;
// The longest broker list in characters, applied while typing, when showing the fields and when
// reading them.
constexpr size_t kMonitorLimit = 49;

using dialogcontrols::Named;

// A control whose English text gives way to the key's language text.
template <class Control>
Control* Texted(Control* control, int id, std::string_view key)
{
    Named(control, id);
    if (!key.empty())
        SetWndLangText(control, key);
    return control;
}

CColorPickStatic* Swatch(int id)
{
    auto* swatch = Named(new CColorPickStatic, id);
    swatch->setMinimumSize(40, 18);
    return swatch;
}

// A number box is named by the text of its label.
std::string LabelText(const QWidget& dialog, const char* labelId)
{
    // The ids are the numbers given to Named where the labels are built (1158, 1159 and 1690), so
    // both places have to change together. A label that isn't found gives an empty name.
    const auto* label = dialog.findChild<QLabel*>(QLatin1String(labelId));
    return label ? label->text().toStdString() : std::string();
}

} // namespace

// Keeps a reference to the caller's array, which must stay in place for as long as the bands are
// painted or clicked.
Lv2TierBands::Lv2TierBands(std::array<COLORREF, 8>& colours, QWidget* parent) : QFrame(parent), m_colours(colours)
{
    setObjectName(QStringLiteral("1063"));
    setFrameShape(QFrame::Box);
    setMinimumSize(150, 8 * 20);
}

QRect Lv2TierBands::BandRect(int band) const
{
    const QRect area = contentsRect();
    // The whole-number division can leave a strip below the last band. An area 158 high gives
    // bands of 19, and the remaining 6 pixel rows belong to no band, so BandAt returns -1 there.
    const int height = area.height() / kBands;
    return QRect(area.left(), area.top() + band * height, area.width(), height);
}

int Lv2TierBands::BandAt(QPoint point) const
{
    for (int band = 0; band < kBands; ++band)
        if (BandRect(band).contains(point))
            return band;
    return -1;
}

void Lv2TierBands::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    // Read anew on each paint, so the labels follow the language text in force at that time.
    const std::string langText = GetLangText("color_band");
    for (int band = 0; band < kBands; ++band) {
        const QRect rect = BandRect(band);
        painter.fillRect(rect, ToQColor(m_colours[static_cast<size_t>(band)]));
        const QString label = langText.empty() ? QStringLiteral("Color Band %1").arg(band)
                                               : QStringLiteral("%1 %2").arg(QString::fromStdString(langText)).arg(band);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, label);
    }
}

void Lv2TierBands::mouseReleaseEvent(QMouseEvent* event)
{
    // The band is chosen by where the button is released, not where it was pressed.
    const int band = BandAt(event->position().toPoint());
    if (band < 0 || event->button() != Qt::LeftButton)
        return;
    // The dialog works on a local copy, so a cancelled pick leaves the band's colour as it was.
    COLORREF colour = m_colours[static_cast<size_t>(band)];
    if (PickDialogs().PickColor(colour, this)) {
        m_colours[static_cast<size_t>(band)] = colour;
        update(BandRect(band));
    }
}

// m_fields is declared before m_bands and so is already filled when the bands take their
// reference. That reference is to the dialog's copy, not to the caller's fields. Most controls
// start without a parent and get one when a layout takes them in.
dlgCfgLv2Color::dlgCfgLv2Color(const BookSettings& fields, QWidget* parent)
    : QDialog(parent), m_fields(fields), m_bands(new Lv2TierBands(m_fields.bandColours)),
      m_font(Named(new CFontPickStatic, 1245)), m_step(Named(new QLineEdit, 1281)),
      m_grid(Texted(new QCheckBox(QStringLiteral("Show Grid")), 1246, "show_grid")),
      m_sign(Texted(new QCheckBox(QStringLiteral("Show ECN #")), 1241, "show_ecn#")),
      m_isbNum(Named(new QLineEdit, 1244)), m_acaNum(Named(new QLineEdit, 1247)),
      m_ignoreOn(Texted(new QCheckBox(QStringLiteral("Ignore MMIDs")), 1774, "ignore_MMID")),
      m_ignoreList(Named(new MultiLineEdit, 1773)), m_monitor1(Named(new QLineEdit, 1400)), m_monitor1Text(Swatch(1401)),
      m_monitor1Back(Swatch(1402)), m_monitor2(Named(new QLineEdit, 1024)), m_monitor2Text(Swatch(1403)),
      m_monitor2Back(Swatch(1404))
{
    setObjectName(QStringLiteral("dlgCfgLv2Color"));
    const std::string caption = GetLangText("level2_config");
    setWindowTitle(caption.empty() ? QStringLiteral("Level 2 Configure") : QString::fromStdString(caption));
    m_font->SetPickMode(1);
    m_font->setText(QStringLiteral("AEFG 12 5/16"));
    m_ignoreList->setTabChangesFocus(true);
    m_ignoreList->setMaximumHeight(90);
    connect(m_ignoreOn, &QCheckBox::toggled, m_ignoreList, &QWidget::setEnabled);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Texted(new QLabel(QStringLiteral("Tier Color")), 1689, "tier_color"), 0, 0);
    grid->addWidget(m_bands, 1, 0, 9, 1);
    // The helper below and the direct addWidget calls share this counter. They use rows 0 to 7
    // beside the bands, which leaves 8 and 9 free before the monitor boxes at fixed row 10 and the
    // buttons at 11. More than two further lines would run into those boxes.
    int row = 0;
    auto line = [&](QWidget* label, QWidget* control, QWidget* after = nullptr) {
        grid->addWidget(label, row, 1);
        grid->addWidget(control, row, 2);
        if (after)
            grid->addWidget(after, row, 3);
        ++row;
    };
    line(Texted(new QLabel(QStringLiteral("Font")), 1157, "font"), m_font);
    line(Texted(new QLabel(QStringLiteral("Color Grouping")), 1158, "color_grouping"), m_step,
         new QLabel(QStringLiteral("$")));
    grid->addWidget(m_grid, row++, 1, 1, 2);
    grid->addWidget(m_sign, row++, 1, 1, 2);
    auto* isbLabel = Named(new QLabel(QStringLiteral("Total View(ISB) Num")), 1159);
    SetWndLangTextAffix(isbLabel, "number", "ISLD ", true);
    line(isbLabel, m_isbNum);
    auto* acaLabel = Named(new QLabel(QStringLiteral("ARCA Book Num")), 1690);
    SetWndLangTextAffix(acaLabel, "number", "ARCA ", true);
    line(acaLabel, m_acaNum);
    grid->addWidget(m_ignoreOn, row++, 1, 1, 2);
    grid->addWidget(m_ignoreList, row++, 1, 1, 2);

    // Builds one broker box around controls the constructor has already made. A widget can sit in
    // only one layout, so each set needs its own list and swatches.
    auto monitorSet = [&](int boxId, const char* number, int brokerId, QLineEdit* list, int textId, CColorPickStatic* text,
                          int backId, CColorPickStatic* back) {
        auto* box = Named(new QGroupBox(QStringLiteral("Broker Monitor Set %1").arg(number)), boxId);
        SetWndLangTextAffix(box, "broker_monitor_set", std::string(" ") + number, false);
        auto* layout = new QGridLayout(box);
        layout->addWidget(Texted(new QLabel(QStringLiteral("Broker:")), brokerId, "broker"), 0, 0);
        layout->addWidget(list, 0, 1, 1, 3);
        layout->addWidget(Texted(new QLabel(QStringLiteral("Text Color")), textId, "text_color"), 1, 0);
        layout->addWidget(text, 1, 1);
        layout->addWidget(Texted(new QLabel(QStringLiteral("Background")), backId, "background"), 1, 2);
        layout->addWidget(back, 1, 3);
        list->setMaxLength(static_cast<int>(kMonitorLimit));
        return box;
    };
    grid->addWidget(monitorSet(1691, "1", 1694, m_monitor1, 1692, m_monitor1Text, 1693, m_monitor1Back), 10, 0, 1, 2);
    grid->addWidget(monitorSet(1695, "2", 1696, m_monitor2, 1702, m_monitor2Text, 1697, m_monitor2Back), 10, 2, 1, 2);

    auto* buttons = new QHBoxLayout;
    auto* loadDefault = Texted(new QPushButton(QStringLiteral("Load Default")), 1393, "load_default");
    auto* setDefault = Texted(new QPushButton(QStringLiteral("Set As Default")), 1058, "save_default");
    auto* ok = Texted(new QPushButton(QStringLiteral("OK")), 1, "ok");
    auto* cancel = Texted(new QPushButton(QStringLiteral("Cancel")), 2, "cancel");
    ok->setDefault(true);
    for (QPushButton* button : {loadDefault, setDefault, ok, cancel})
        buttons->addWidget(button);
    grid->addLayout(buttons, 11, 0, 1, 4);
    connect(loadDefault, &QPushButton::clicked, this, &dlgCfgLv2Color::LoadDefault);
    connect(setDefault, &QPushButton::clicked, this, &dlgCfgLv2Color::SetAsDefault);
    // Goes to the accept of this class, which may keep the dialog open; Cancel goes straight to
    // QDialog::reject.
    connect(ok, &QPushButton::clicked, this, &dlgCfgLv2Color::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Comes last, since it fills all the controls created above.
    ShowFields();
}

void dlgCfgLv2Color::OfferStoredDefaults()
{
    if (UserNotify().Prompt(kLoadQuestion, kProgramCaption, PromptButtons::YesNo) == PromptAnswer::Yes)
        LoadDefault();
}

void dlgCfgLv2Color::ShowFields()
{
    const BookSettings& f = m_fields;
    m_sign->setChecked(f.ecnSign);
    m_ignoreOn->setChecked(f.ignore);
    // Only the value 1 counts as grid lines on, the same test ViewLv2 makes.
    m_grid->setChecked(f.grid == 1);
    QStringList lines;
    for (const std::string& code : f.ignoredEcns) {
        // Codes are packed from the front by ReadControls, so the first empty slot ends the list.
        if (code.empty())
            break;
        lines << QString::fromStdString(code);
    }
    m_ignoreList->setPlainText(lines.join(QLatin1Char('\n')));
    // Set directly as well, because toggled is emitted only when the check state really changes.
    // An unchecked box that stays unchecked would otherwise leave the list enabled.
    m_ignoreList->setEnabled(f.ignore);
    m_isbNum->setText(QString::number(f.isbNum));
    m_acaNum->setText(QString::number(f.acaNum));
    m_step->setText(NumberBoxText(f.colorBand));
    m_font->SetFontText(f.font);
    m_monitor1Text->SetColor(f.monitor1Text);
    m_monitor1Back->SetColor(f.monitor1Back);
    m_monitor2Text->SetColor(f.monitor2Text);
    m_monitor2Back->SetColor(f.monitor2Back);
    m_monitor1->setText(QString::fromStdString(f.monitor1List).left(static_cast<int>(kMonitorLimit)));
    m_monitor2->setText(QString::fromStdString(f.monitor2List).left(static_cast<int>(kMonitorLimit)));
    // The bands read their colours from m_fields while painting, so a repaint is all they need to
    // show newly loaded ones.
    update();
}

// All three number boxes are read into locals before any field is assigned. The first one refused
// gets the focus and ends the read.
bool dlgCfgLv2Color::ReadControls()
{
    // The number boxes first: a refused one changes nothing.
    constexpr int64_t kMaxWhole = std::numeric_limits<int32_t>::max();
    const auto refused = [](QLineEdit* edit) {
        edit->setFocus();
        return false;
    };
    const std::optional<int64_t> isbNum =
        ReadWholeBox(m_isbNum->text(), WholeBox{LabelText(*this, "1159"), 0, kMaxWhole, 0});
    if (!isbNum)
        return refused(m_isbNum);
    const std::optional<int64_t> acaNum =
        ReadWholeBox(m_acaNum->text(), WholeBox{LabelText(*this, "1690"), 0, kMaxWhole, 0});
    if (!acaNum)
        return refused(m_acaNum);
    const std::optional<double> colorBand = ReadDecimalBox(
        m_step->text(), DecimalBox{LabelText(*this, "1158"), 0, std::numeric_limits<double>::max(), 0.0});
    if (!colorBand)
        return refused(m_step);
    // The tier colours are missing from the list below because the bands have already written them
    // into m_fields.
    BookSettings& f = m_fields;
    f.ecnSign = m_sign->isChecked();
    f.ignore = m_ignoreOn->isChecked();
    f.grid = m_grid->isChecked() ? 1 : 0;
    // Emptied first, so that codes from a longer earlier list don't remain behind the new ones.
    f.ignoredEcns = {};
    const QStringList lines = m_ignoreList->toPlainText().split(QLatin1Char('\n'));
    size_t kept = 0;
    // Looks at no more lines than there are slots, and kept never passes i, so the index stays
    // inside the array. Each line is cut to four characters and dropped if fewer than three are
    // left: "NITE", "AB", "ARCAX" become "NITE" and "ARCA" in slots 0 and 1.
    for (qsizetype i = 0; i < lines.size() && i < static_cast<qsizetype>(f.ignoredEcns.size()); ++i) {
        const QString code = lines[i].left(4);
        if (code.size() >= 3)
            f.ignoredEcns[kept++] = code.toStdString();
    }
    f.font = m_font->GetFontText(kLv2ListLimit);
    // Fits without loss, as ReadWholeBox was given 0 to the int32_t maximum as its range.
    f.isbNum = static_cast<int32_t>(*isbNum);
    f.acaNum = static_cast<int32_t>(*acaNum);
    f.colorBand = *colorBand;
    f.monitor1List = m_monitor1->text().left(static_cast<int>(kMonitorLimit)).toStdString();
    f.monitor2List = m_monitor2->text().left(static_cast<int>(kMonitorLimit)).toStdString();
    f.monitor1Text = m_monitor1Text->GetColor();
    f.monitor1Back = m_monitor1Back->GetColor();
    f.monitor2Text = m_monitor2Text->GetColor();
    f.monitor2Back = m_monitor2Back->GetColor();
    return true;
}

void dlgCfgLv2Color::LoadDefault()
{
    const int32_t filter = m_fields.optionWord;
    // Replaces everything shown, including edits not yet read from the controls, except
    // optionWord, which this dialog has no control for. The struct is assigned in place, so the
    // bands' reference to its colours stays valid.
    m_fields = Lv2StoredDefaults();
    m_fields.optionWord = filter;
    ShowFields();
}

void dlgCfgLv2Color::SetAsDefault()
{
    // Stores at once and leaves the dialog open; a later Cancel keeps the caller's pane unchanged
    // but doesn't take the stored defaults back.
    if (ReadControls())
        StoreLv2Defaults(m_fields);
}

void dlgCfgLv2Color::accept()
{
    // A refused number box keeps the dialog open, with the focus on that box.
    if (!ReadControls())
        return;
    // The answer decides only whether the defaults are stored too. Either way the dialog then
    // closes as accepted, and the caller takes the fields for its own window.
    if (UserNotify().Prompt(kSaveQuestion, kProgramCaption, PromptButtons::YesNo) == PromptAnswer::Yes)
        StoreLv2Defaults(m_fields);
    QDialog::accept();
}
