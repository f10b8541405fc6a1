/*
 * Shows one news story, either in an MDI frame or, for the detached news screen, in a top-level
 * window. The news screen drives both: it gives the frame a headline and then the body, and writes
 * to the window's pane directly. The frame passes a typed symbol on to the news screen, and a
 * timer then brings the headline back into the caption.
 */
#include "client/market/news/frmNewsDetail.h"

#include "client/market/MarketPanes.h"
#include "client/market/news/NewsFramePos.h"
#include "client/market/news/frmNewsView.h"
#include "client/shell/CClientApp.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "core/ActionLog.h"
#include "records/NewsObj.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include <cstring>

// A QPointer turns null when its window is destroyed, so testing it tells whether the story window
// exists.
QPointer<frmNewsDetailDtc> NewsDetailDtcSlot;

namespace {

constexpr const char* kNewsBodySection = "NEWSBODY";
constexpr int kHeadlineTimerMs = 200;

frmNewsView* NewsScreenFrame()
{
    if (!theApp.Screens())
        return nullptr;
    return dynamic_cast<frmNewsView*>(theApp.Screens()->Single(*FindScreenByClass("frmNewsView")));
}

} // namespace

frmNewsDetail::frmNewsDetail(const ScreenDef& def, QMdiArea* mdi) : frmNewsDetail(def, mdi, NewsDetailPanes::Create(nullptr)) {}

frmNewsDetail::frmNewsDetail(const ScreenDef& def, QMdiArea* mdi, INewsDetailPane* pane)
    : ScreenFrame(def, mdi, pane->Widget()), m_pane(pane)
{
    GetActionLog().Write(0, "Open news detail..");
    m_headlineTimer.setSingleShot(true);
    m_headlineTimer.setInterval(kHeadlineTimerMs);
    connect(&m_headlineTimer, &QTimer::timeout, this, &frmNewsDetail::OnHeadlineTimer);
    EnableSymbolTyping(true);
}

void frmNewsDetail::OnPlaced()
{
    PlaceFrame(ReadNewsFramePos(kNewsBodySection, QRect(60, 60, 440, 190)));
}

void frmNewsDetail::SetHeadline(const NewsObj& story)
{
    // The length is bounded by the array, so a headline that fills it needs no end zero.
    m_headline = QString::fromUtf8(story.headline, static_cast<qsizetype>(strnlen(story.headline, sizeof story.headline)));
    while (m_headline.endsWith(QLatin1Char(' ')))
        m_headline.chop(1);
    m_pane->SetText(m_headline);
    SetFrameText(m_headline, true);
}

void frmNewsDetail::SetBody(const QString& text)
{
    m_pane->SetText(text);
}

int frmNewsDetail::SetSymbol(const QString& symbol, int)
{
    if (frmNewsView* news = NewsScreenFrame()) {
        news->SetSymbol(symbol, 1);
        SetFrameText(symbol, true);
    }
    // Starting a running timer restarts it, so after quick symbol changes the 200 ms count from
    // the last one.
    m_headlineTimer.start();
    return 0;
}

void frmNewsDetail::OnHeadlineTimer()
{
    m_headlineTimer.stop();
    SetFrameText(m_headline, true);
}

void frmNewsDetail::closeEvent(QCloseEvent* event)
{
    // The rectangle is taken before the base class handles the close and written only if the close
    // is accepted; m_closed keeps a second close event from writing again.
    const QRect rect = FrameRect();
    ScreenFrame::closeEvent(event);
    if (!event->isAccepted() || m_closed)
        return;
    m_closed = true;
    m_headlineTimer.stop();
    GetActionLog().Write(0, "Close news detail..");
    WriteNewsFramePos(kNewsBodySection, rect);
}

frmNewsDetailDtc::frmNewsDetailDtc() : m_pane(NewsDetailPanes::Create(this))
{
    setObjectName(QStringLiteral("frmNewsDetailDtc"));
    setWindowTitle(QStringLiteral("News Details"));
    // Deletion on close also empties NewsDetailDtcSlot, so the next picked story builds a new
    // window.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pane->Widget());
}

frmNewsDetailDtc::~frmNewsDetailDtc()
{
    GetActionLog().Write(0, "Close news detail..");
}
