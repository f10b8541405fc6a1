#include "ui/controls/MyEdit.h"

#include "ui/GdiQt.h"

#include <QPainter>

#include <algorithm>

namespace {

// Qt's own gap between a line edit's contents and its text.
constexpr int kTextMargin = 2;

} // namespace

MyEdit::MyEdit(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setTextMargins(1, 1, 1, 1);
    // The field is painted here; the line edit draws only the text over it.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);
    connect(this, &QLineEdit::textChanged, this, [this] { update(); });
}

void MyEdit::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        const QRect client = rect();
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(client.adjusted(0, 0, -1, -1), 1.5, 1.5);

        const QRect field = client.adjusted(1, 1, -1, -1);
        painter.fillRect(field, ToQColor(kField));

        const QString shown = displayText();
        if (!shown.isEmpty()) {
            // The text stands on its own background, as wide as the text.
            const QRect inner = field.adjusted(kTextMargin, 0, -kTextMargin, 0);
            const int line = fontMetrics().height();
            const QRect band(inner.left(), field.top() + (field.height() - line) / 2,
                             std::min(inner.width(), fontMetrics().horizontalAdvance(shown)), line);
            painter.fillRect(band.intersected(field),
                             ToQColor(isEnabled() ? kTextBackground : kTextBackgroundDisabled));
        }
    }
    QLineEdit::paintEvent(event);
}

void MyEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    selectAll();
}
