#include "client/market/clock/frmMktClock.h"

#include "client/market/clock/MktClockFace.h"
#include "client/market/clock/dlgCfgMktClock.h"
#include "client/shell/MdiPlacement.h"
#include "core/ActionLog.h"
#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimerEvent>

#include <algorithm>

frmMktClock::frmMktClock(const ScreenDef& def, QMdiArea* mdi)
    : ScreenFrame(def, mdi, new MktClockFace), m_options(LoadMktClockInit())
{
    GetActionLog().Write(0, "Open market clock..");
    m_face = static_cast<MktClockFace*>(View());
    m_face->onRightClick = [this](QPoint) { OnConfigure(); };
    m_face->onDrag = [this](QPoint by) { SubWindow()->move(SubWindow()->pos() + by); };
    // The frame shows its caption band again at every state change; the clock keeps
    // it only while the title-bar option is on.
    connect(SubWindow(), &QMdiSubWindow::windowStateChanged, this, [this] { ApplyTitleBar(); });
    ApplyTitleBar();
    ApplyLook();
    // The screen manager sizes every new frame after making it; the clock takes its
    // own rectangle once that is done, unless a layout has placed it meanwhile, and
    // moves off the caption of any screen it would lie over.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_placed)
                return;
            Place(Fit::Widen);
            KeepNewWindowOffCaptions(*SubWindow());
        },
        Qt::QueuedConnection);
    m_timer = startTimer(kTimerMs);
}

frmMktClock::~frmMktClock()
{
    SaveInit();
}

void frmMktClock::Place(Fit fit)
{
    m_placed = true;
    const QSize chrome = SubWindow()->size() - m_face->size();
    PlaceFromLayout(m_options.Rect());
    if (SubWindow()->isMinimized())
        return;
    if (fit == Fit::Widen)
        FitFace(chrome);
    else
        SetDefaultSize(SubWindow()->size());
}

void frmMktClock::FitFace(QSize chrome)
{
    // The face fits its whole time into any rectangle. Widened, never narrowed, where
    // the area has room, so that a digital time stands at the face's height: the stored
    // rectangle may be narrower than its text (40 pixels at first). Never past the
    // area's right edge, where a tall face's time would run out of sight.
    QMdiSubWindow* sub = SubWindow();
    const int face = MktClockFace::WholeFaceWidth(sub->height() - chrome.height(), GetMarketTimer().Now(), m_face->GetLook());
    int width = face + chrome.width();
    if (const QMdiArea* area = sub->mdiArea())
        width = std::min(width, area->viewport()->width() - sub->x());
    if (sub->width() < width)
        sub->resize(width, sub->height());
    // Cascade gives the clock back this size, as it gives every screen the size it opened at.
    SetDefaultSize(sub->size());
}

void frmMktClock::ApplyTitleBar()
{
    SetBare(!m_options.Has(MktClockOptions::TitleBar));
    update();
}

void frmMktClock::ApplyLook()
{
    MktClockFace::Look look;
    look.face = m_options.face;
    look.longFormat = m_options.longFormat != 0;
    look.hours24 = m_options.Has(MktClockOptions::Hours24);
    m_face->SetLook(look);
}

void frmMktClock::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer)
        OnTick();
    else
        ScreenFrame::timerEvent(event);
}

void frmMktClock::OnTick()
{
    const std::time_t now = GetMarketTimer().Now();
    if (now != m_lastShown) {
        m_face->update();
        m_lastShown = now;
    }
    if (m_options.Has(MktClockOptions::AlwaysOnTop))
        SubWindow()->raise();
}

void frmMktClock::OnConfigure()
{
    dlgCfgMktClock dialog(m_options.face, m_options.longFormat, m_options.flags);
    const int result = runDialog ? runDialog(dialog) : dialog.exec();
    if (result == QDialog::Accepted)
        ApplyConfig(dialog.Face(), dialog.LongFormat(), dialog.Flags());
}

void frmMktClock::ApplyConfig(int32_t face, int32_t longFormat, int32_t flags)
{
    m_options.face = face;
    m_options.longFormat = longFormat;
    m_options.flags = flags;
    if (m_options.Has(MktClockOptions::HideRequest)) {
        QMetaObject::invokeMethod(SubWindow(), &QWidget::close, Qt::QueuedConnection);
        return;
    }
    ApplyTitleBar();
    ApplyLook();
    // Once the caption band has come or gone: a longer format may need a wider frame.
    QPointer<frmMktClock> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->m_placed)
                self->FitFace(self->SubWindow()->size() - self->m_face->size());
        },
        Qt::QueuedConnection);
}

int frmMktClock::SaveLayout(uint8_t* buffer, int)
{
    MktClockOptions part = m_options;
    part.SetRect(FrameRect());
    part.WriteLayout(buffer);
    return MktClockOptions::kLayoutSize;
}

int frmMktClock::LoadLayout(const uint8_t* buffer, int length)
{
    MktClockOptions part = m_options;
    if (!part.ReadLayout(buffer, length)) {
        GetActionLog().Write(0, "Screen layout: the market clock's part has %d bytes, needs %d; skipped", length,
                             MktClockOptions::kLayoutSize);
        return 0;
    }
    m_options = part;
    // The caption first: a clock saved minimized comes back as its caption's icon; else
    // at the layout's rectangle, as it was saved (a tile beside the others).
    ApplyTitleBar();
    if (m_options.Rect().isValid())
        Place(Fit::AsStored);
    m_placed = true;
    SubWindow()->update();
    ApplyLook();
    return MktClockOptions::kLayoutSize;
}

void frmMktClock::closeEvent(QCloseEvent* event)
{
    ScreenFrame::closeEvent(event);
    if (event->isAccepted())
        SaveInit();
}

void frmMktClock::SaveInit()
{
    if (m_saved)
        return;
    m_saved = true;
    GetActionLog().Write(0, "Close market clock..");
    killTimer(m_timer);
    if (m_placed)
        m_options.SetRect(FrameRect());
    SaveMktClockInit(m_options);
}
