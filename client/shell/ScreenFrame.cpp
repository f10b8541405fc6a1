#include "client/shell/ScreenFrame.h"

#include "client/shell/ScreenDef.h"
#include "core/ActionLog.h"
#include "core/DBHelper.h"
#include "core/ScreenLayoutFile.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using screenfile::GetInt;
using screenfile::PutInt;

// The top-level window a detached screen lives in; closing it attaches the screen back.
class DetachTwin : public QWidget
{
public:
    explicit DetachTwin(ScreenFrame* frame) : m_frame(frame)
    {
        setWindowTitle(QStringLiteral("DetachWnd"));
        setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QString::fromUtf8(frame->Def().name), this));
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (m_frame)
            m_frame->AttachBack();
        event->accept();
    }

private:
    QPointer<ScreenFrame> m_frame;
};

void PutRect(uint8_t* at, const QRect& r)
{
    PutInt(at, r.left());
    PutInt(at + 4, r.top());
    PutInt(at + 8, r.right() + 1);
    PutInt(at + 12, r.bottom() + 1);
}

QRect GetRect(const uint8_t* at)
{
    return QRect(QPoint(GetInt(at), GetInt(at + 4)), QPoint(GetInt(at + 8) - 1, GetInt(at + 12) - 1));
}

// Reads column-width lists and what follows at `pos`; false when they do not fit the blob.
bool ReadColumns(const uint8_t* b, int length, int& pos, std::vector<int32_t>& widths)
{
    if (length - pos < 4)
        return false;
    const int32_t count = GetInt(b + pos);
    if (count < 0 || count > (length - pos - 4) / 4)
        return false;
    pos += 4;
    widths.clear();
    int32_t previous = 0;
    for (int32_t i = 0; i < count; ++i, pos += 4) {
        const int32_t width = GetInt(b + pos);
        previous = width < 0 ? previous : width; // a negative width repeats the previous one
        widths.push_back(previous);
    }
    return true;
}

} // namespace

ScreenFrame::ScreenFrame(const ScreenDef& def, QWidget* parent) : QMdiSubWindow(parent), m_def(def)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QString::fromUtf8(def.frameClass));
    m_view = new QLabel(QString::fromUtf8(def.name), this);
    m_view->setObjectName(QStringLiteral("view"));
    m_view->setAlignment(Qt::AlignCenter);
    setWidget(m_view);
    setWindowTitle(QString::fromUtf8(def.name));
    if (def.openText)
        GetActionLog().Write(0, "%s", def.openText);
}

ScreenFrame::~ScreenFrame()
{
    if (m_twin)
        delete m_twin.data();
    Gone();
}

void ScreenFrame::Gone()
{
    if (m_gone)
        return;
    m_gone = true;
    if (std::strcmp(m_def.frameClass, "frmRiskCtrlNew") == 0) {
        // The risk-control window opens where it was closed: top, bottom, left, right.
        const QRect r = FrameRect();
        char text[64];
        std::snprintf(text, sizeof text, "%d, %d, %d, %d", r.top(), r.bottom() + 1, r.left(), r.right() + 1);
        DBHelper::GetInstance().SetValue("RISKCTRL", "SCREEN", text);
    }
    if (m_def.closeText)
        GetActionLog().Write(0, "%s", m_def.closeText);
    if (onGone)
        onGone(this);
}

void ScreenFrame::closeEvent(QCloseEvent* event)
{
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted()) {
        if (m_twin) {
            QWidget* twin = m_twin;
            m_twin = nullptr;
            twin->deleteLater();
        }
        Gone();
    }
}

void ScreenFrame::ActivateWindow()
{
    if (m_twin) {
        m_twin->raise();
        m_twin->activateWindow();
        return;
    }
    if (mdiArea())
        mdiArea()->setActiveSubWindow(this);
}

void ScreenFrame::MdiActivateRestore()
{
    if (isMinimized())
        showNormal();
    if (mdiArea())
        mdiArea()->setActiveSubWindow(this);
}

void ScreenFrame::Detach()
{
    if (m_twin || !m_def.detachable)
        return;
    if (m_def.detachText)
        GetActionLog().Write(0, "%s", m_def.detachText);
    const QRect rect(mapToGlobal(QPoint(0, 0)), size());
    auto* twin = new DetachTwin(this);
    twin->setGeometry(rect);
    m_twin = twin;
    twin->show();
    twin->setFocus();
    hide();
}

void ScreenFrame::AttachBack()
{
    if (!m_twin)
        return;
    if (m_def.attachText)
        GetActionLog().Write(0, "%s", m_def.attachText);
    m_twin = nullptr;
    show();
    if (mdiArea())
        mdiArea()->setActiveSubWindow(this);
}

QRect ScreenFrame::FrameRect() const
{
    return geometry();
}

void ScreenFrame::PlaceFrame(QRect rect)
{
    if (rect.width() < 1)
        rect.setWidth(650);
    if (rect.height() <= 50)
        rect.setHeight(320);
    const QWidget* area = parentWidget();
    if (area && !area->rect().contains(rect.topLeft())) {
        const int d = 20 + static_cast<int>(QRandomGenerator::global()->bounded(180));
        rect.moveTo(d, d);
    }
    setGeometry(rect);
}

int ScreenFrame::SaveDetachLayout(uint8_t* buffer) const
{
    if (!m_twin) {
        PutInt(buffer, 0);
        return 4;
    }
    PutInt(buffer, 1);
    PutRect(buffer + 4, m_twin->geometry());
    return 20;
}

int ScreenFrame::LoadDetachLayout(const uint8_t* buffer, int position, int length)
{
    if (position >= length || length - position < 4)
        return 0;
    if (GetInt(buffer + position) != 1)
        return 4;
    if (length - position < 20)
        return 4;
    Detach();
    const QRect r = GetRect(buffer + position + 4);
    if (m_twin && r.width() > 0 && r.height() > 0 && r.width() <= 30000 && r.height() <= 30000)
        m_twin->setGeometry(r);
    return 20;
}

int ScreenFrame::SaveLayout(uint8_t* b, int capacity) const
{
    // The largest fixed part is 16 + 4 + 4 + 20 bytes; the account lists are checked below.
    if (capacity < 64)
        return 0;
    int pos = 0;
    auto put = [&](int32_t value) {
        PutInt(b + pos, value);
        pos += 4;
    };
    switch (m_def.blob) {
    case LayoutBlob::None:
        return 0;
    case LayoutBlob::Standard:
        PutRect(b, FrameRect());
        pos = 16;
        put(windowSerial);
        put(m_linkGroup);
        return pos + SaveDetachLayout(b + pos);
    case LayoutBlob::Account: {
        const size_t needed = 16 + 4 * (columnWidths[0].size() + columnWidths[1].size() + 4) + 20;
        if (needed > static_cast<size_t>(capacity))
            return 0;
        PutRect(b, FrameRect());
        pos = 16;
        for (const auto& list : columnWidths) {
            put(static_cast<int32_t>(list.size()));
            for (int32_t width : list)
                put(width);
        }
        put(accountTab);
        put(m_linkGroup);
        return pos + SaveDetachLayout(b + pos);
    }
    case LayoutBlob::Basket:
        PutRect(b, FrameRect());
        PutInt(b + 16, windowSerial);
        return 20;
    case LayoutBlob::ShortHand:
        PutRect(b, FrameRect());
        b[16] = confirmSending ? 1 : 0;
        return 17;
    case LayoutBlob::RiskCtrl:
        PutRect(b, FrameRect());
        PutInt(b + 16, 0);
        PutInt(b + 20, m_linkGroup);
        return 24;
    case LayoutBlob::Manager:
        // The empty view's part is the frame's rectangle.
        PutRect(b, FrameRect());
        pos = 16;
        put(m_linkGroup);
        return pos + SaveDetachLayout(b + pos);
    }
    return 0;
}

int ScreenFrame::LoadLayout(const uint8_t* b, int length, int version)
{
    int pos = 0;
    auto rect = [&]() {
        if (length < 16)
            return false;
        // A rectangle no window could have is not applied.
        const QRect r = GetRect(b);
        if (r.width() > 0 && r.height() > 0 && r.width() <= 30000 && r.height() <= 30000 && std::abs(r.left()) <= 30000 &&
            std::abs(r.top()) <= 30000)
            setGeometry(r);
        pos = 16;
        return true;
    };
    auto take = [&](int32_t& value) {
        if (length - pos < 4)
            return false;
        value = GetInt(b + pos);
        pos += 4;
        return true;
    };
    int32_t value = 0;
    switch (m_def.blob) {
    case LayoutBlob::None:
        return 0;
    case LayoutBlob::Standard:
        if (!rect())
            return 0;
        if (take(value))
            windowSerial = value;
        if (take(value))
            SetLinkID(value);
        return pos + LoadDetachLayout(b, pos, length);
    case LayoutBlob::Account: {
        if (!rect())
            return 0;
        // The column lists and the tab are there when they, the link id (files with
        // link ids) and a detach part fill the blob exactly; an older, shorter blob
        // goes on from the rectangle to the link id.
        int p = pos;
        std::vector<int32_t> lists[2];
        int32_t tab = 0;
        if (ReadColumns(b, length, p, lists[0]) && ReadColumns(b, length, p, lists[1]) && length - p >= 4) {
            tab = GetInt(b + p);
            p += 4;
            const int rest = length - p - (version == 1 ? 4 : 0);
            const bool detached = rest == 20 && GetInt(b + p + (version == 1 ? 4 : 0)) == 1;
            if (rest == 4 || detached || rest == 0) {
                columnWidths[0] = std::move(lists[0]);
                columnWidths[1] = std::move(lists[1]);
                accountTab = tab;
                pos = p;
            }
        }
        if (version == 1 && take(value))
            SetLinkID(value);
        return pos + LoadDetachLayout(b, pos, length);
    }
    case LayoutBlob::Basket:
        if (!rect())
            return 0;
        if (take(value))
            windowSerial = value;
        return 20;
    case LayoutBlob::ShortHand:
        if (!rect())
            return 0;
        if (length >= 17) {
            confirmSending = b[16] != 0;
            return 17;
        }
        return 16;
    case LayoutBlob::RiskCtrl:
        if (!rect())
            return 0;
        take(value); // raises the serial counter only (the caller does)
        if (version == 1 && take(value))
            SetLinkID(value);
        return pos;
    case LayoutBlob::Manager:
        if (!rect())
            return 0;
        if (version == 1 && take(value))
            SetLinkID(value);
        return pos + LoadDetachLayout(b, pos, length);
    }
    return 0;
}
