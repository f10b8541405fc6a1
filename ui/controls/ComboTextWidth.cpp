#include "ui/controls/ComboTextWidth.h"

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>

int ComboWidthForText(const QComboBox& combo, const QString& text)
{
    QStyleOptionComboBox box;
    box.initFrom(&combo);
    box.editable = true;
    // An edit field draws its text 2 px in from each side.
    const QSize content(combo.fontMetrics().horizontalAdvance(text) + 4, combo.fontMetrics().height());
    return combo.style()->sizeFromContents(QStyle::CT_ComboBox, &box, content, &combo).width();
}
