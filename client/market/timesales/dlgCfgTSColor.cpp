/*
 * Edits a copy of the view's settings and hands it back once OK has succeeded. The constructor
 * fills the controls from the caller's fields and binds the colour swatches and the font picker to
 * the copy. On OK, accept first reads the share limits, which can fail, and only then takes the
 * other controls into the copy and closes the dialog. Nothing is saved or applied here; that is
 * left to whoever calls Result().
 */
#include "client/market/timesales/dlgCfgTSColor.h"

#include "client/market/MarketDialogControls.h"
#include "client/shell/LangUi.h"
#include "ui/controls/CColorPickStatic.h"
#include "ui/controls/CFontPickStatic.h"
#include "ui/controls/NumberBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstdint>
#include <limits>
#include <optional>

using dialogcontrols::Named;

namespace {

// A share edit's number, named by its check box: the whole typed text; empty reads 0.
std::optional<int32_t> ShareNumber(QLineEdit* edit, const QCheckBox* box)
{
    // The range of 0 to the largest int32 is what makes the narrowing cast at the end lossless.
    const std::optional<int64_t> value = ReadWholeBox(
        edit->text(), WholeBox{box->text().toStdString(), 0, std::numeric_limits<int32_t>::max(), 0});
    if (!value) {
        // Puts the cursor in the edit that has to be corrected, since accept then returns with the
        // dialog still open.
        edit->setFocus();
        return std::nullopt;
    }
    return static_cast<int32_t>(*value);
}

} // namespace

dlgCfgTSColor::dlgCfgTSColor(const TimeSellSettings& fields, QWidget* parent)
    : DisplaySettingsDialog("dlgCfgTSColor", "TimeSell Color Config", "time_config", parent), m_fields(fields),
      m_horz(CheckBox(1287, "Horizontal Grid Line", "horizontal_line")),
      m_vert(CheckBox(1286, "Vertical Grid Line", "vertical_line")), m_hundreds(CheckBox(1291, "Share / 100")),
      m_minOn(CheckBox(2038, "Greater than or Equal")), m_maxOn(CheckBox(2039, "Less than")),
      m_min(Named(new QLineEdit(this), 2040)), m_max(Named(new QLineEdit(this), 1024))
{
    SetWndLangTextAffix(m_hundreds, "share", " / 100", false);
    m_horz->setChecked(fields.grid & TimeSellSettings::kHorzLines);
    m_vert->setChecked(fields.grid & TimeSellSettings::kVertLines);
    m_hundreds->setChecked(fields.grid & TimeSellSettings::kHundreds);

    auto* colours = new QGridLayout;
    // The references lead into m_fields, not into the constructor's argument, so what BindSwatch
    // receives still exists after the constructor has returned.
    const struct
    {
        int id;
        const char* label;
        COLORREF& field;
    } swatches[] = {{2094, "Background", m_fields.background}, {2095, "Above Ask", m_fields.aboveAsk},
                    {2096, "At Ask", m_fields.atAsk},          {2097, "Inside", m_fields.inside},
                    {2098, "At Bid", m_fields.atBid},          {2099, "Below Bid", m_fields.belowBid}};
    int row = 0;
    for (const auto& s : swatches) {
        colours->addWidget(Label(0, s.label), row, 0);
        colours->addWidget(BindSwatch(s.id, s.field), row++, 1);
    }
    // The loop leaves row at 6, which puts the font below the six colours.
    colours->addWidget(Label(1813, "Font", "font"), row, 0);
    colours->addWidget(BindFont(1245, "13.24  12 9:30:04  @", m_fields.font), row++, 1);

    auto* filter = Group(0, "Share Filter");
    auto* filterGrid = new QGridLayout(filter);
    const struct
    {
        QCheckBox* box;
        QLineEdit* edit;
        int32_t bit;
        int32_t value;
    } shares[] = {{m_minOn, m_min, TimeSellSettings::kMinOn, fields.minimum},
                  {m_maxOn, m_max, TimeSellSettings::kMaxOn, fields.maximum}};
    row = 0;
    for (const auto& s : shares) {
        s.box->setChecked(fields.filterFlags & s.bit);
        // The toggled connection is made further down and so misses the setChecked above; the
        // first enabled state has to be set by hand.
        s.edit->setEnabled(s.box->isChecked());
        // The limit of a filter that is off is not shown. Ticking its box later starts from an
        // empty edit, which reads as 0.
        if (s.box->isChecked())
            s.edit->setText(QString::number(s.value));
        connect(s.box, &QCheckBox::toggled, s.edit, &QLineEdit::setEnabled);
        filterGrid->addWidget(s.box, row, 0);
        filterGrid->addWidget(s.edit, row++, 1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(colours);
    layout->addWidget(m_horz);
    layout->addWidget(m_vert);
    layout->addWidget(m_hundreds);
    layout->addWidget(filter);
    layout->addLayout(OkCancelRow());
}

void dlgCfgTSColor::accept()
{
    // A ticked box is what enables its edit.
    const bool minOn = m_minOn->isChecked();
    const bool maxOn = m_maxOn->isChecked();
    // The text of an unticked box is not read, so leftover input there cannot block OK; its limit
    // becomes 0.
    const std::optional<int32_t> minimum = minOn ? ShareNumber(m_min, m_minOn) : 0;
    // Tests whether there is a number, not whether it is nonzero: a minimum of 0 goes on.
    if (!minimum)
        return;
    const std::optional<int32_t> maximum = maxOn ? ShareNumber(m_max, m_maxOn) : 0;
    if (!maximum)
        return;
    // Comes after both limits have been read, so a refused number leaves m_fields as it was.
    TakeBack();
    // The grid flags are rebuilt from the three boxes: horizontal lines with hundreds give 1 + 4 =
    // 5. Other bits of the old value are dropped, whereas filterFlags below keeps the bits it does
    // not own.
    m_fields.grid = (m_horz->isChecked() ? TimeSellSettings::kHorzLines : 0) |
                    (m_vert->isChecked() ? TimeSellSettings::kVertLines : 0) |
                    (m_hundreds->isChecked() ? TimeSellSettings::kHundreds : 0);
    m_fields.minimum = *minimum;
    m_fields.maximum = *maximum;
    m_fields.filterFlags = (m_fields.filterFlags & ~(TimeSellSettings::kMinOn | TimeSellSettings::kMaxOn)) |
                           (minOn ? TimeSellSettings::kMinOn : 0) | (maxOn ? TimeSellSettings::kMaxOn : 0);
    QDialog::accept();
}
