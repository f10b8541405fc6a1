/*
 * Lets a label act as a drag handle: a left press only arms it, and the next move inside the label
 * starts the symbol drag through StartSymbolDrag. SetSource must have supplied an owner first.
 */
#include "client/shell/frame/StaSecDrag.h"

#include "client/shell/frame/SymbolDrag.h"
#include "client/shell/frame/frmTemplet.h"

#include <QMouseEvent>

StaSecDrag::StaSecDrag(QWidget* parent) : QLabel(parent)
{
    setObjectName("1796");
    // Moves then arrive with no button held, which lets the hand cursor appear on hover.
    setMouseTracking(true);
}

void StaSecDrag::SetSource(char kind, frmTemplet* owner)
{
    m_sourceKind = kind;
    m_owner = owner;
}

void StaSecDrag::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_buttonDown = true;
    QLabel::mousePressEvent(event);
}

void StaSecDrag::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_buttonDown = false;
    QLabel::mouseReleaseEvent(event);
}

void StaSecDrag::mouseMoveEvent(QMouseEvent* event)
{
    QLabel::mouseMoveEvent(event);
    if (!m_owner)
        return;
    setCursor(Qt::OpenHandCursor);
    // A pressed widget keeps receiving moves outside its bounds; those start nothing.
    if (m_buttonDown && rect().contains(event->position().toPoint())) {
        // The drag's own loop swallows the release.
        m_buttonDown = false;
        StartSymbolDrag(this, *m_owner, m_sourceKind);
    }
}
