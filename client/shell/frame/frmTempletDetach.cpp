// Detaching into the twin, the detach part of the layout blob, and placing the frame.
#include "client/shell/frame/frmTemplet.h"

#include "client/shell/frame/CDetachFrame.h"
#include "client/shell/frame/LayoutBytes.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRandomGenerator>

#include <cassert>

namespace {

// A record opens with a 4-byte mark. When the mark is 1, a rectangle follows at offset 4 and the
// whole record takes 20 bytes.
constexpr int kDetachedSize = 20;
constexpr int kAttachedSize = 4;

} // namespace

void frmTemplet::InstallDetachFrame(CDetachFrame* twin, const QRect& rect)
{
    twin->Create(QStringLiteral("DetachWnd"), rect, this);
    m_detachFrame = twin;
    m_detached = true;
}

// The frame and its twin swap places. The sub-window is hidden last and only when a twin exists,
// so without one the frame stays visible.
void frmTemplet::ShowDetachFrame()
{
    if (!m_detachFrame)
        return;
    m_detachFrame->show();
    m_detachFrame->activateWindow();
    m_detachFrame->setFocus();
    m_sub->hide();
}

// Drops the reference only: the twin is not destroyed here and the sub-window is not shown again.
void frmTemplet::ForgetDetachFrame()
{
    m_detached = false;
    m_detachFrame = nullptr;
}

QRect frmTemplet::FrameRect() const
{
    return m_sub->geometry();
}

QRect frmTemplet::FrameScreenRect() const
{
    const QWidget* parent = m_sub->parentWidget();
    // A child's position is relative to its parent and has to be mapped; without a parent it is a
    // screen position already.
    const QPoint topLeft = parent ? parent->mapToGlobal(m_sub->pos()) : m_sub->pos();
    return QRect(topLeft, m_sub->size());
}

// Returns the number of bytes written, 4 or 20. No length is passed in, so the caller must provide
// room for 20.
int frmTemplet::SaveDetachLayout(uint8_t* buffer) const
{
    if (!m_detached || !m_detachFrame) {
        PutInt32LE(buffer, 0);
        return kAttachedSize;
    }
    PutInt32LE(buffer, 1);
    PutRectLE(buffer + 4, m_detachFrame->geometry());
    return kDetachedSize;
}

// `buffer` already points at the record; `position` and `length` only tell how many bytes are
// left. Returns the bytes used, or 0 when not even the mark fits. With length 100 and position 90,
// 10 bytes are left: a mark of 1 is read, the rectangle does not fit, and 4 is returned.
int frmTemplet::LoadDetachLayout(const uint8_t* buffer, int position, int length)
{
    const int left = length - position;
    if (position < 0 || left < kAttachedSize)
        return 0;
    if (GetInt32LE(buffer) != 1)
        return kAttachedSize;
    // A detached mark without its rectangle leaves the frame attached.
    if (left < kDetachedSize)
        return kAttachedSize;
    Detach();
    const QRect rect = GetRectLE(buffer + 4);
    if (m_detachFrame && rect.isValid()) {
        m_detachFrame->setGeometry(rect);
        m_detachFrame->update();
    }
    return kDetachedSize;
}

void frmTemplet::PlaceFrame(QRect rect)
{
    if (rect.width() < 1)
        rect.setWidth(650);
    if (rect.height() <= 50)
        rect.setHeight(320);
    // Never smaller than the frame's controls need.
    rect.setSize(rect.size().expandedTo(m_sub->minimumSizeHint()));
    const QWidget* parent = m_sub->parentWidget();
    if (parent && !parent->rect().contains(rect.topLeft())) {
        // bounded(180) gives 0 to 179, so a frame whose corner lies outside the parent lands 20 to
        // 199 pixels in on both axes.
        const int d = 20 + static_cast<int>(QRandomGenerator::global()->bounded(180));
        rect.moveTopLeft(QPoint(d, d));
    }
    m_sub->setGeometry(rect);
    m_sub->update();
}

bool frmTemplet::OpenAsIcon(const QRect& rect)
{
    // A stored height no greater than the icon's stands for a minimised frame. True tells
    // PlaceFromLayout that no geometry is to be set.
    if (IsBare() || rect.height() > IconSize().height())
        return false;
    m_sub->showMinimized();
    return true;
}

void frmTemplet::PlaceFromLayout(const QRect& rect)
{
    if (!IsPlausibleFrameRect(rect) || OpenAsIcon(rect))
        return;
    m_sub->setGeometry(rect);
    m_sub->update();
}
