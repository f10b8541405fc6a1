/*
 * Draws a placeholder box for a pane and logs the calls made on it. Derived panes pass each
 * operation to Record, or to RecordSymbol when it also changes the symbol drawn under the name.
 */
#include "client/shell/frame/StandInPane.h"

#include <QPainter>

StandInPane::StandInPane(const QString& paneName, QWidget* parent) : QWidget(parent), m_name(paneName)
{
    setObjectName(paneName);
    setAutoFillBackground(true);
    setMinimumSize(40, 20);
}

void StandInPane::Record(const QString& call)
{
    m_calls << call;
}

void StandInPane::RecordSymbol(const QString& call, const QString& symbol)
{
    Record(call);
    if (m_symbol != symbol) {
        m_symbol = symbol;
        update();
    }
}

void StandInPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    // drawRect's outline reaches one pixel beyond the given size, hence the trim.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::WindowText));
    const QString text = m_symbol.isEmpty() ? m_name : m_name + QLatin1Char('\n') + m_symbol;
    painter.drawText(rect(), Qt::AlignCenter, text);
}
