#include "ui/controls/PathText.h"

#include <QLineEdit>

void SetPathText(QLineEdit& box, const QString& text)
{
    box.setText(text);
    box.setCursorPosition(0);
}
