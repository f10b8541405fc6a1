#pragma once

#include "client/shell/LangUi.h"
#include "ui/controls/CColorPickStatic.h"
#include "ui/controls/CFontPickStatic.h"

#include <QLabel>
#include <QString>

// The font sample and colour swatches the managers' settings dialogs are built with.
namespace colourcontrols {

// One colour of a dialog: its label's and swatch's control ids, the English label
// and the label's language key.
struct ColourControl
{
    const char* labelId;
    const char* swatchId;
    const char* text;
    const char* langKey;
};

struct FontRow
{
    QLabel* label;
    CFontPickStatic* sample;
};

struct ColourRow
{
    QLabel* label;
    CColorPickStatic* swatch;
};

// The "Font" label (1689) and the font sample (1245) beside it.
inline FontRow MakeFontRow(QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("Font"), parent);
    label->setObjectName(QStringLiteral("1689"));
    SetWndLangText(label, "font");
    auto* sample = new CFontPickStatic(parent);
    sample->setObjectName(QStringLiteral("1245"));
    sample->setText(QStringLiteral("ABCDEFG 1234"));
    sample->setMinimumSize(160, 24);
    return {label, sample};
}

// A colour's label, with its language text, and its swatch.
inline ColourRow MakeColourRow(const ColourControl& control, QWidget* parent)
{
    auto* label = new QLabel(QString::fromLatin1(control.text), parent);
    label->setObjectName(QString::fromLatin1(control.labelId));
    SetWndLangText(label, control.langKey);
    auto* swatch = new CColorPickStatic(parent);
    swatch->setObjectName(QString::fromLatin1(control.swatchId));
    swatch->setFixedSize(40, 18);
    return {label, swatch};
}

} // namespace colourcontrols
