/*
 * Builds named, translated controls for settings dialogs and ties colour and font pickers to
 * variables of the derived dialog. BindSwatch and BindFont show a variable's present value and
 * remember its address; TakeBack later goes through those pairs and writes the picked values out.
 * OkCancelRow does not call TakeBack, so a derived dialog has to do so for the edits to reach its
 * fields.
 */
#include "client/market/DisplaySettingsDialog.h"

#include "client/market/MarketDialogControls.h"
#include "client/shell/LangUi.h"
#include "core/Globalization.h"
#include "ui/controls/CColorPickStatic.h"
#include "ui/controls/CFontPickStatic.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

DisplaySettingsDialog::DisplaySettingsDialog(const char* objectName, const char* caption, const char* captionKey,
                                             QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QString::fromUtf8(objectName));
    setWindowTitle(QString::fromUtf8(caption));
    SetWndLangText(this, captionKey);
}

namespace {

// A control named by its id; 0 leaves it unnamed.
template <class Control>
Control* Named(Control* control, int id)
{
    return id > 0 ? dialogcontrols::Named(control, id) : control;
}

} // namespace

CColorPickStatic* DisplaySettingsDialog::BindSwatch(int id, COLORREF& field)
{
    auto* swatch = Named(new CColorPickStatic(this), id);
    swatch->SetColor(field);
    swatch->setMinimumSize(40, 18);
    // The address is kept, not a copy, so the field must stay in place until the last TakeBack.
    m_swatches.emplace_back(swatch, &field);
    return swatch;
}

CFontPickStatic* DisplaySettingsDialog::BindFont(int id, const char* sample, std::string& field)
{
    auto* font = Named(new CFontPickStatic(this), id);
    // Plain text keeps a sample with angle brackets from being read as markup.
    font->setTextFormat(Qt::PlainText);
    font->setText(QString::fromUtf8(sample));
    font->SetPickMode(1);
    font->SetFontText(field);
    m_fonts.emplace_back(font, &field);
    return font;
}

void DisplaySettingsDialog::TakeBack()
{
    // Fields are written in binding order, so one bound twice ends with the value of the later
    // control.
    for (const auto& [swatch, field] : m_swatches)
        *field = swatch->GetColor();
    for (const auto& [font, field] : m_fonts)
        *field = font->GetFontText();
}

QLabel* DisplaySettingsDialog::Label(int id, const char* text, const char* key)
{
    auto* label = Named(new QLabel(QString::fromUtf8(text), this), id);
    label->setTextFormat(Qt::PlainText);
    if (key)
        SetWndLangText(label, key);
    return label;
}

QCheckBox* DisplaySettingsDialog::CheckBox(int id, const char* text, const char* key)
{
    auto* box = Named(new QCheckBox(QString::fromUtf8(text), this), id);
    if (key)
        SetWndLangText(box, key);
    return box;
}

QPushButton* DisplaySettingsDialog::Button(int id, const char* text, const char* key)
{
    auto* button = Named(new QPushButton(QString::fromUtf8(text), this), id);
    if (key)
        SetWndLangText(button, key);
    return button;
}

QGroupBox* DisplaySettingsDialog::Group(int id, const char* title, const char* key)
{
    auto* group = Named(new QGroupBox(QString::fromUtf8(title), this), id);
    // An empty lookup leaves the title given by the caller.
    if (key)
        if (const std::string text = GetLangText(key); !text.empty())
            group->setTitle(QString::fromStdString(text));
    return group;
}

QLayout* DisplaySettingsDialog::OkCancelRow()
{
    auto* ok = Button(1, "OK", "ok");
    auto* cancel = Button(2, "Cancel", "cancel");
    // As the default button, OK also answers Enter. Both slots are virtual, so a dialog overriding
    // accept() is reached from here before it closes.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}
