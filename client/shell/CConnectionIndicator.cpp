/*
 * Turns the logon state and packet counts of the order and quote servers into two small lights.
 * Changed compares the images due now with those last painted and asks the pacer for a repaint
 * only when one differs. paintEvent then reads the servers again, records what it draws and
 * reports back to the pacer. The tool tip reads the same servers directly, so its counts can be
 * newer than the lights.
 */
#include "client/shell/CConnectionIndicator.h"

#include "net/order/CSocketOrderServer.h"
#include "net/quote/CSocketQuoteServer.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStatusBar>
#include <QToolTip>

namespace {

// The ten 16 x 16 lights: grey when off, four brightening greens (order) or blues (quote).
void DrawLight(QPainter& painter, int image, int left)
{
    QColor colour(128, 128, 128);
    if (image >= 1 && image <= 4)
        colour = QColor(0, 90 + 40 * image, 0);
    else if (image >= 6 && image <= 9)
        colour = QColor(0, 60 + 30 * (image - 5), 90 + 40 * (image - 5));
    painter.setBrush(colour);
    painter.setPen(QColor(64, 64, 64));
    painter.drawEllipse(QRect(left + 2, 2, 11, 11));
}

} // namespace

CConnectionIndicator::CConnectionIndicator(QStatusBar* statusBar)
    : QWidget(statusBar),
      m_pacer([this](const QRegion& region) { update(region); }, [this] { return isVisible(); })
{
    setObjectName(QString::number(kId));
    setFixedSize(32, 16);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int CConnectionIndicator::LightImage(bool quote, bool loggedOn, uint32_t sent, uint32_t received)
{
    const int base = quote ? 5 : 0;
    if (!loggedOn)
        return base;
    // For the quote light, 3 sent and 4 received give 7 % 4 = 3, hence image 9. Four more packets
    // give the same image, so Changed sees no difference.
    return base + 1 + static_cast<int>((sent + received) % 4);
}

int CConnectionIndicator::OrderImage() const
{
    return LightImage(false, g_OrderServer.IsLoggedOn(), g_OrderServer.GetSends(), g_OrderServer.GetReceives());
}

int CConnectionIndicator::QuoteImage() const
{
    return LightImage(true, g_QuoteServer.IsLoggedOn(), g_QuoteServer.GetSends(), g_QuoteServer.GetReceives());
}

void CConnectionIndicator::Changed()
{
    if (OrderImage() == m_painted[0] && QuoteImage() == m_painted[1])
        return;
    m_pacer.AddAll(rect());
}

QString CConnectionIndicator::ToolTipText(int tool)
{
    const CSocketServer& server = tool == 1 ? static_cast<const CSocketServer&>(g_OrderServer) : g_QuoteServer;
    if (!server.IsLoggedOn())
        return tool == 1 ? QStringLiteral("No Connection to OrderServer!") : QStringLiteral("No Connection to QuoteServer!");
    return QStringLiteral("%1:send:%2,recv:%3")
        .arg(tool == 1 ? "Order" : "Quote")
        .arg(server.GetSends())
        .arg(server.GetReceives());
}

void CConnectionIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Qt does not clear an opaque widget first, so the whole area must be filled here.
    painter.fillRect(rect(), palette().button());
    painter.setRenderHint(QPainter::Antialiasing);
    m_painted[0] = OrderImage();
    m_painted[1] = QuoteImage();
    DrawLight(painter, m_painted[0], 0);
    DrawLight(painter, m_painted[1], 16);
    m_pacer.Painted();
}

bool CConnectionIndicator::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The widget is 32 wide, so x 0 to 15 is the order light and the rest the quote light.
        const int tool = help->pos().x() < 16 ? 1 : 2;
        QToolTip::showText(help->globalPos(), ToolTipText(tool).left(80), this);
        return true;
    }
    return QWidget::event(event);
}
