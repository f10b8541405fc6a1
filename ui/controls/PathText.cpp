#include "ui/controls/PathText.h"

#include <QLineEdit>

namespace {
// Marks a box whose tooltip already follows its text.
constexpr char kTipFollows[] = "varentaPathTip";
} // namespace

void SetPathText(QLineEdit& box, const QString& text)
{
    if (!box.property(kTipFollows).toBool()) {
        QObject::connect(&box, &QLineEdit::textChanged, &box, &QWidget::setToolTip);
        box.setProperty(kTipFollows, true);
    }
    box.setText(text);
    box.setToolTip(text);
    box.setCursorPosition(0);
}
