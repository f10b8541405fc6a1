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
    SetDarkStyle(false);
    connect(this, &QLineEdit::textChanged, this, [this] { update(); });
}

void MyEdit::SetDarkStyle(bool dark)
{
    m_dark = dark;
    // The text keeps its own colour whatever the form around it uses.
    QPalette colours = palette();
    colours.setColor(QPalette::Text, ToQColor(dark ? kDarkText : kText));
    setPalette(colours);
    update();
}

void MyEdit::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        const QRect client = rect();
        // The dark field is one colour, text included.
        const QColor darkField = ToQColor(isEnabled() ? kDarkField : kDarkFieldDisabled);
        painter.setPen(m_dark ? ToQColor(kDarkOutline) : QColor(Qt::black));
        painter.setBrush(m_dark ? darkField : QColor(Qt::white));
        painter.drawRoundedRect(client.adjusted(0, 0, -1, -1), 1.5, 1.5);

        const QRect field = client.adjusted(1, 1, -1, -1);
        painter.fillRect(field, m_dark ? darkField : ToQColor(kField));

        const QString shown = displayText();
        if (!shown.isEmpty()) {
            // The text stands on its own background, as wide as the text.
            const QRect inner = field.adjusted(kTextMargin, 0, -kTextMargin, 0);
            const int line = fontMetrics().height();
            const QRect band(inner.left(), field.top() + (field.height() - line) / 2,
                             std::min(inner.width(), fontMetrics().horizontalAdvance(shown)), line);
            const QColor light = ToQColor(isEnabled() ? kTextBackground : kTextBackgroundDisabled);
            painter.fillRect(band.intersected(field), m_dark ? darkField : light);
        }
    }
    QLineEdit::paintEvent(event);
}

void MyEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    selectAll();
}
