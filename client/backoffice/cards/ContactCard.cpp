/*
 * Paints a record's picture and text and manages the life of its editing pop-up. Derived classes
 * supply the text through CardText and the pop-up through MakePopup. A press creates or reuses the
 * pop-up and grabs the mouse; the matching release gives the mouse back and decides whether the
 * pop-up stays.
 */
#include "client/backoffice/cards/ContactCard.h"

#include "client/backoffice/cards/CardPopup.h"

#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kCardTextArea(230, 230, 230);

} // namespace

ContactCard::ContactCard(QWidget* parent, const QPixmap& picture) : QFrame(parent), m_picture(picture)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setCursor(Qt::ArrowCursor);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

QPixmap ContactCard::Badge(const QString& mark)
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(70, 110, 170));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 28, 28), 5, 5);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(15);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, mark);
    return picture;
}

bool ContactCard::TakePlaceOf(ContactCard* card, int controlId, QWidget* parent)
{
    QWidget* placeholder = parent ? parent->findChild<QWidget*>(QString::number(controlId)) : nullptr;
    // A card that has already taken the place carries the control's name, so the search can find
    // the card itself; it must not replace and delete itself.
    if (!placeholder || placeholder == card)
        return false;
    QWidget* holder = placeholder->parentWidget();
    card->setParent(holder);
    card->setObjectName(placeholder->objectName());
    card->setGeometry(placeholder->geometry());
    card->setMinimumSize(placeholder->minimumSize());
    // replaceWidget hands back the old layout item, which the caller owns, but leaves the
    // placeholder widget alive; that is deleted separately below.
    if (holder->layout())
        delete holder->layout()->replaceWidget(placeholder, card, Qt::FindChildrenRecursively);
    delete placeholder;
    card->show();
    return true;
}

void ContactCard::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inside = contentsRect();
    painter.drawPixmap(inside.left(), inside.top() + 1, m_picture);
    QRect area(inside.left() + m_picture.width(), inside.top(), inside.width() - m_picture.width(), inside.height());
    // A card no wider than its picture has no room for text.
    if (area.width() <= 0)
        return;
    painter.fillRect(area, kCardTextArea);
    painter.drawText(area.adjusted(1, 1, -1, -1), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, CardText());
}

void ContactCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QFrame::mousePressEvent(event);
    // The pop-up opens under the pointer, so without the grab the release could go to another
    // widget and never reach this card.
    grabMouse();
    m_pressed = true;
    if (!m_popup)
        m_popup = MakePopup();
    m_popup->move(mapToGlobal(QPoint(0, 0)));
    m_popup->show();
    m_popup->raise();
}

void ContactCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QFrame::mouseReleaseEvent(event);
    releaseMouse();
    m_pressed = false;
    // The pop-up may have been destroyed since the press; the guarded pointer then reads null.
    if (!m_popup)
        return;
    // Both sides are in screen coordinates, since the pop-up is a window of its own.
    if (m_popup->frameGeometry().contains(event->globalPosition().toPoint()))
        return;
    delete m_popup.data();
}
