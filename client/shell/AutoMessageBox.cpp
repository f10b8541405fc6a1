/*
 * Shows a fixed notice whose timer starts when the box is shown. OnTimer stops that timer before
 * closing, so a later showing starts a new one.
 */
#include "client/shell/AutoMessageBox.h"

#include <QLabel>
#include <QTimerEvent>
#include <QVBoxLayout>

AutoMessageBox::AutoMessageBox(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString());
    auto* text = new QLabel(QStringLiteral("Front end will install extra files in 3 seconds ..."), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
}

void AutoMessageBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_timer)
        m_timer = startTimer(kCloseMs);
}

void AutoMessageBox::timerEvent(QTimerEvent* event)
{
    // Qt picks its own timer id, so it is matched here and handed on as the fixed id that OnTimer
    // accepts.
    if (event->timerId() == m_timer)
        OnTimer(kTimerId);
    else
        QDialog::timerEvent(event);
}

void AutoMessageBox::OnTimer(int id)
{
    if (id != kTimerId)
        return;
    if (m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
    close();
}
