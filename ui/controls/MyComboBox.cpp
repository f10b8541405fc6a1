#include "ui/controls/MyComboBox.h"

#include "ui/GdiQt.h"

#include <QAbstractItemView>
#include <QChildEvent>
#include <QLineEdit>
#include <QPainter>

namespace {

// The 9-point dialog font the face text is written in.
QFont FaceFont()
{
    QFont font = ToQFont(LogFont{"MS Shell Dlg", 0, 0, 400, 0, 0});
    font.setPointSize(9);
    return font;
}

// One pixel row from x to x + length - 1.
void Row(QPainter& painter, int x, int y, int length, const QColor& colour)
{
    painter.fillRect(QRect(x, y, length, 1), colour);
}

void DrawArrow(QPainter& painter, int cx, int cy, const QColor& colour)
{
    Row(painter, cx - 3, cy - 2, 7, colour);
    Row(painter, cx - 2, cy - 1, 5, colour);
    Row(painter, cx - 1, cy, 3, colour);
    Row(painter, cx, cy + 1, 1, colour);
}

} // namespace

MyComboBox::MyComboBox(QWidget* parent) : QComboBox(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MyComboBox::SetDarkStyle(bool dark)
{
    m_dark = dark;
    // The drop-down list follows the face.
    QPalette colours; // no role set: the list's own colours
    if (dark) {
        // The list draws its entries as the style draws menu items, on the window colour.
        for (const QPalette::ColorRole ground : {QPalette::Base, QPalette::Window})
            colours.setColor(ground, ToQColor(kDarkFace));
        for (const QPalette::ColorRole text : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            colours.setColor(text, ToQColor(kDarkText));
    }
    view()->setPalette(colours);
    update();
}

QPoint MyComboBox::ArrowCentre(const QSize& size)
{
    // The arrow box: 18 pixels from the right edge to 2 before it, 2 in from top and bottom.
    const QRect box(QPoint(size.width() - 18, 2), QPoint(size.width() - 2 - 1, size.height() - 2 - 1));
    return QPoint(box.left() + box.width() / 2 - 1, box.top() + box.height() / 2 + 2);
}

void MyComboBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect client = rect();
    painter.setPen(ToQColor(m_dark ? kDarkOutline : kOutline));
    painter.setBrush(ToQColor(m_dark ? kDarkFace : kFace));
    painter.drawRoundedRect(client.adjusted(0, 0, -1, -1), 1.5, 1.5);

    const QString label = currentText();
    if (!label.isEmpty()) {
        painter.setPen(ToQColor(m_dark ? kDarkText : kOutline));
        painter.setFont(FaceFont());
        painter.drawText(client.adjusted(4, 4, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, label);
    }

    const QPoint centre = ArrowCentre(client.size());
    DrawArrow(painter, centre.x(), centre.y(), ToQColor(m_dark ? kDarkArrowShadow : kArrowShadow));
    DrawArrow(painter, centre.x(), centre.y() - 1, ToQColor(m_dark ? kDarkArrow : kArrow));
}

bool MyComboBox::event(QEvent* event)
{
    if (event->type() == QEvent::ChildPolished) {
        if (auto* edit = qobject_cast<QLineEdit*>(static_cast<QChildEvent*>(event)->child())) {
            QPalette colours = edit->palette();
            colours.setColor(QPalette::Text, ToQColor(kEditText));
            colours.setColor(QPalette::Base, ToQColor(kEditBackground));
            edit->setPalette(colours);
        }
    }
    return QComboBox::event(event);
}
