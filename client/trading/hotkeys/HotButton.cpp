/*
 * Draws a hot button from its definition and turns mouse events into a tip, an action or an edit.
 * SetDef takes in a definition and decides whether the button is enabled; painting, clicking and
 * the tip then read m_def directly. Moves restart a one-shot timer whose end shows the tip, while
 * leaving, pressing, typing or moving the button calls it off through HideTooltip.
 */
#include "client/trading/hotkeys/HotButton.h"

#include "client/shell/CInfoWnd.h"
#include "client/trading/hotkeys/DlgCfgHotButtons.h"
#include "core/text/strfuncs.h"
#include "ui/GdiQt.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

HotButton::HotButton(QWidget* parent) : QPushButton(parent)
{
    setEnabled(false);
    // A click leaves the focus where the trader types (the symbol and price boxes).
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves arrive only while a mouse button is held, and a resting pointer
    // would not start the tip.
    setMouseTracking(true);
    m_tipTimer.setSingleShot(true);
    m_tipTimer.setInterval(1000);
    connect(&m_tipTimer, &QTimer::timeout, this, [this] { OnTooltipTimer(); });
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_def.GetStatus() != 0 && m_onAction)
            m_onAction(m_def.GetActionType(), m_def.GetActionId());
    });
}

// Defined here, where CInfoWnd is a complete type, as the unique_ptr needs to delete it.
HotButton::~HotButton() = default;

void HotButton::SetDef(const HotButtonDef& def)
{
    m_def = def;
    setEnabled(!m_def.GetName().empty() && m_def.GetStatus() != 0);
    // Both colours at 0 would draw black on black, so the face takes the palette's button colour.
    // The change goes into m_def, so EditDef saves it as well.
    if (m_def.GetForeColor() == 0 && m_def.GetBackColor() == 0)
        m_def.SetBackColor(ToColorRef(QApplication::palette().color(QPalette::Button)));
    setText(QString::fromStdString(m_def.GetName()));
    update();
}

void HotButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& palette = QApplication::palette();
    const QColor light = palette.color(QPalette::Light);
    const QColor shadow = palette.color(QPalette::Dark);
    const bool down = isDown();
    QRect ring = rect().adjusted(0, 0, -1, -1);
    for (int i = 0; i < 2; ++i) {
        painter.setPen(down ? shadow : light);
        painter.drawLine(ring.topLeft(), ring.topRight());
        painter.drawLine(ring.topLeft(), ring.bottomLeft());
        painter.setPen(down ? light : shadow);
        painter.drawLine(ring.bottomLeft(), ring.bottomRight());
        painter.drawLine(ring.topRight(), ring.bottomRight());
        ring.adjust(1, 1, -1, -1);
    }
    const QRect face = rect().adjusted(2, 2, -2, -2);
    painter.fillRect(face, ToQColor(m_def.GetBackColor()));
    LogFont font;
    ParseFontText(font, m_def.GetFontText().empty() ? std::string(kDefaultFontText) : m_def.GetFontText());
    painter.setFont(ToQFont(font));
    painter.setPen(ToQColor(m_def.GetForeColor()));
    painter.drawText(face, Qt::AlignCenter | Qt::TextSingleLine, text());
    if (!isEnabled()) {
        // A disabled button is crossed out: at 60 by 24 pixels the face is 56 by 20 and the cross
        // spans 44 by 8.
        const QRect cross = face.adjusted(6, 6, -6, -6);
        painter.setPen(Qt::black);
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
    }
}

void HotButton::mouseMoveEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint())) {
        m_hover = true;
        // Starting a running timer restarts it, so the second counts from the last move.
        m_tipTimer.start();
    } else {
        HideTooltip();
    }
    QPushButton::mouseMoveEvent(event);
}

void HotButton::leaveEvent(QEvent* event)
{
    HideTooltip();
    QPushButton::leaveEvent(event);
}

void HotButton::OnTooltipTimer()
{
    m_tipTimer.stop();
    // The hover flag falls when the mouse leaves the button.
    if (!m_hover)
        return;
    const std::string text = m_def.GetTooltipText();
    if (text.empty())
        return;
    if (!m_tip) {
        m_tip = std::make_unique<CInfoWnd>();
        m_tip->Create(this);
    }
    m_tip->ShowText(rect().bottomLeft() + QPoint(1, 1), QString::fromStdString(text));
}

void HotButton::HideTooltip()
{
    m_tipTimer.stop();
    m_hover = false;
    if (m_tip)
        m_tip->Hide();
}

void HotButton::mousePressEvent(QMouseEvent* event)
{
    HideTooltip();
    if (event->button() == Qt::RightButton)
        EditDef();
    // QPushButton presses on the left button only, so a right click emits no clicked signal and
    // runs no action.
    QPushButton::mousePressEvent(event);
}

void HotButton::keyPressEvent(QKeyEvent* event)
{
    HideTooltip();
    QPushButton::keyPressEvent(event);
}

void HotButton::moveEvent(QMoveEvent* event)
{
    HideTooltip();
    QPushButton::moveEvent(event);
}

void HotButton::EditDef()
{
    DlgCfgHotButtons editor(this);
    // The id serves as the index in the editor's array, so the definition is read back from the
    // place it was put.
    editor.SetSingleButton(m_def.GetId(), m_def);
    if (DlgCfgHotButtons::Runner()(editor) != QDialog::Accepted)
        return;
    SetDef(editor.GetDef(m_def.GetId()));
    SaveHotButton(m_def);
}
