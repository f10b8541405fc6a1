/*
 * Paints the current message and keeps the earlier ones for a click. SetText and Clear change the
 * texts and request a repaint; painting and clicking both test the history, so the triangle
 * appears exactly when a click has something to show.
 */
#include "client/trading/tradewnd/CTradeSpinButton.h"

#include "core/IUserNotify.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kFace(169, 169, 169);
const QColor kMark(100, 100, 255);

} // namespace

CTradeSpinButton::CTradeSpinButton(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::ArrowCursor);
}

CTradeSpinButton* CTradeSpinButton::Create(const QString& placeholder, QWidget* parent)
{
    QWidget* old = parent ? parent->findChild<QWidget*>(placeholder, Qt::FindDirectChildrenOnly) : nullptr;
    if (!old)
        return nullptr;
    auto* line = new CTradeSpinButton(parent);
    line->setObjectName(placeholder);
    line->setGeometry(old->geometry());
    // Deleted only after its geometry has been copied.
    delete old;
    // Qt does not show a child added to an already visible parent by itself.
    line->show();
    return line;
}

int CTradeSpinButton::SetText(const QString& text)
{
    m_text = text;
    m_history = text + QStringLiteral("\r\n") + m_history;
    // Cuts from the end, so the oldest text goes first, possibly in mid-message.
    if (m_history.size() > kHistoryLimit)
        m_history.truncate(kHistoryLimit);
    update();
    return 1;
}

void CTradeSpinButton::Clear(bool history)
{
    m_text.clear();
    if (history)
        m_history.clear();
    update();
}

void CTradeSpinButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kFace);
    QFont font(QStringLiteral("MS Shell Dlg"));
    font.setPointSize(9);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QString shown = painter.fontMetrics().elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
    if (m_history.isEmpty())
        return;
    // The triangle points down: at width 200 its corners are (188,8), (193,13) and (198,8).
    const int right = width() - 1;
    painter.setPen(QPen(kMark, 1));
    const QPoint corners[3] = {QPoint(right - 11, 8), QPoint(right - 6, 13), QPoint(right - 1, 8)};
    painter.drawPolygon(corners, 3);
}

void CTradeSpinButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !m_history.isEmpty())
        ShowMessage(m_history.toStdString());
    QWidget::mousePressEvent(event);
}
