/*
 * Runs the news screen and its detached twin, passing headlines, id lists and story texts from the
 * shared NewsScreen notifiers to the panes. Picking a headline posts OpenStory, which finds or
 * creates the story window and lets OpenNewsStory show the text or request it; a requested text
 * comes back through ShowStory. The pane's last story id links the two, as only a text with that
 * id reaches the story window. While there is a twin both panes are fed, but the waiting request
 * is the twin's.
 */
#include "client/market/news/frmNewsView.h"

#include "client/market/FrameHead.h"
#include "client/market/MarketAreaScreens.h"
#include "client/market/MarketPanes.h"
#include "client/market/news/NewsFramePos.h"
#include "client/market/news/frmNewsDetail.h"
#include "client/market/news/NewsSection.h"
#include "client/shell/CClientApp.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "core/ActionLog.h"
#include "records/NewsObj.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

#include <cstring>

namespace {

// The news-wide market subscription: its story ids and headlines.
constexpr int kNewsKind = 1;

// Kept outside the frames, so the filter symbol outlives a closed news screen.
QString g_filterSymbol;

ScreenManager* Screens()
{
    return theApp.Screens();
}

frmNewsDetail* StoryFrame()
{
    ScreenManager* screens = Screens();
    return screens ? dynamic_cast<frmNewsDetail*>(screens->Single(*FindScreenByClass("frmNewsDetail"))) : nullptr;
}

void CloseStoryFrame()
{
    if (frmNewsDetail* story = StoryFrame())
        story->SubWindow()->close();
}

void CloseDetachedStory()
{
    // Deleting the window clears the QPointer, so a second call does nothing.
    if (NewsDetailDtcSlot)
        delete NewsDetailDtcSlot.data();
}

QByteArray Latin(const QString& text)
{
    return text.toUtf8();
}

} // namespace

QString NewsStoryText(const NewsObj& story)
{
    const char* text = story.Text();
    // storyLength bounds the scan, so the text need not end in a zero; a story without text gives
    // a null QString.
    return text ? QString::fromUtf8(text, static_cast<qsizetype>(strnlen(text, story.storyLength))) : QString();
}

void OpenNewsStory(INewsViewPane& pane, uint32_t storyId, const std::function<void(const NewsObj&)>& refreshRow,
                   const std::function<void(const NewsObj&)>& headline, const std::function<void(const QString&)>& body)
{
    if (pane.LastStoryId() == storyId)
        return;
    // Remembered before the request is sent, because ShowStory compares an arriving text with this
    // id.
    pane.SetLastStoryId(storyId);
    NewsObj* story = GetNewsObj(storyId, 0);
    if (!story)
        return;
    story->SetRead(1);
    refreshRow(*story);
    headline(*story);
    if (story->Text()) {
        body(NewsStoryText(*story));
        return;
    }
    // If the request is not taken, the id goes back to 0; otherwise the check at the top would
    // swallow the next pick of this story.
    if (!RequestNewsStory(pane.RequestSerial(), storyId))
        pane.SetLastStoryId(0);
}

// --- the screen ---

frmNewsView::frmNewsView(const ScreenDef& def, QMdiArea* mdi) : frmNewsView(def, mdi, NewsViewPanes::Create(nullptr)) {}

frmNewsView::frmNewsView(const ScreenDef& def, QMdiArea* mdi, INewsViewPane* pane)
    : ScreenFrame(def, mdi, pane->Widget()), m_pane(pane)
{
    GetActionLog().Write(0, "Open news ..");
    m_pane->SetDetached(0);
    m_pane->SetOpenStory([this](uint32_t id) { PostOpenStory(id); });
    EnableSymbolTyping(true);
    // The listeners come first, so headlines that the subscription brings find the pane connected.
    Listen();
    Subscribe(QString(), kNewsKind);
}

frmNewsView::~frmNewsView()
{
    // Only its own request: a screen opened meanwhile (a layout reopened over this one)
    // waits for its own list.
    NewsScreen& screen = GetNewsScreen();
    if (screen.waitingRequest == GetRequestedNewsID())
        screen.waitingRequest = 0;
}

void frmNewsView::Listen()
{
    NewsScreen& screen = GetNewsScreen();
    m_headlineListener = {screen.headline, [this](const NewsObj& story) { AddHeadline(story); }};
    m_storyListener = {screen.story, [this](const NewsObj& story) { ShowStory(story); }};
    m_idsListener = {screen.storyIds, [this](const std::vector<uint32_t>& ids) { AddHeadlines(ids); }};
    UpdateWaitingRequest();
}

void frmNewsView::UpdateWaitingRequest()
{
    GetNewsScreen().waitingRequest = GetRequestedNewsID();
}

void frmNewsView::OnPlaced()
{
    PlaceFrame(ReadNewsFramePos(kNewsSection, QRect(44, 44, 683, 311)));
}

frmNewsViewDtc* frmNewsView::Twin() const
{
    return IsDetached() ? dynamic_cast<frmNewsViewDtc*>(GetDetachFrame()) : nullptr;
}

uint32_t frmNewsView::GetRequestedNewsID() const
{
    if (frmNewsViewDtc* twin = Twin())
        return twin->Pane().RequestSerial();
    return m_pane->RequestSerial();
}

void frmNewsView::ShowStory(const NewsObj& story)
{
    // Both panes get the story, but a story window takes the text only if it belongs to the last
    // pick in its pane: if 7 and then 9 were picked, a late text for 7 does not replace 9.
    if (frmNewsViewDtc* twin = Twin()) {
        twin->Pane().ShowStory(story);
        if (twin->Pane().LastStoryId() == story.id && NewsDetailDtcSlot)
            NewsDetailDtcSlot->Pane().SetText(NewsStoryText(story));
    }
    m_pane->ShowStory(story);
    if (m_pane->LastStoryId() == story.id)
        if (frmNewsDetail* detail = StoryFrame())
            detail->SetBody(NewsStoryText(story));
}

void frmNewsView::AddHeadlines(const std::vector<uint32_t>& ids)
{
    if (frmNewsViewDtc* twin = Twin())
        twin->Pane().AddHeadlines(ids);
    m_pane->AddHeadlines(ids);
}

void frmNewsView::AddHeadline(const NewsObj& story)
{
    if (frmNewsViewDtc* twin = Twin())
        twin->Pane().AddHeadline(story);
    m_pane->AddHeadline(story);
}

QString frmNewsView::GetFilterSymbol()
{
    return g_filterSymbol;
}

// The twin is deliberately not called from here: its own SetSymbol calls this one, and calling
// back would loop.
int frmNewsView::SetSymbol(const QString& symbol, int)
{
    GetActionLog().Write(0, "Set symbol %s in news..", Latin(symbol).constData());
    g_filterSymbol = symbol;
    m_pane->SetSymbol(symbol);
    SetCurSymbol(symbol);
    return 0;
}

void frmNewsView::PostOpenStory(uint32_t storyId)
{
    // The frame is the context object of the queued call, so a pick still waiting is dropped if
    // the frame is destroyed first.
    QMetaObject::invokeMethod(this, [this, storyId] { OpenStory(storyId); }, Qt::QueuedConnection);
}

void frmNewsView::OpenStory(uint32_t storyId)
{
    frmNewsDetail* story = StoryFrame();
    if (story) {
        story->MdiActivate();
    } else if (ScreenManager* screens = Screens()) {
        story = dynamic_cast<frmNewsDetail*>(screens->Create(*FindScreenByClass("frmNewsDetail")));
        // A new frame is empty, so the last id is forgotten; otherwise picking the story that the
        // closed frame had shown would do nothing.
        m_pane->SetLastStoryId(0);
    }
    if (!story)
        return;
    OpenNewsStory(
        *m_pane, storyId, [this](const NewsObj& s) { AddHeadline(s); }, [story](const NewsObj& s) { story->SetHeadline(s); },
        [story](const QString& text) { story->SetBody(text); });
}

void frmNewsView::Detach()
{
    if (IsDetached())
        return;
    GetActionLog().Write(0, "Detach news %s..", Latin(GetCurSymbol()).constData());
    CloseStoryFrame();
    frmNewsViewDtc* twin = CreateDetachFrame<frmNewsViewDtc>(FrameScreenRect());
    twin->SetSymbol(GetCurSymbol(), 1);
    ShowDetachFrame();
    // Done once the twin exists, so that the serial stored is that of its pane.
    UpdateWaitingRequest();
}

int frmNewsView::SaveLayout(uint8_t* b, int)
{
    SaveFrameHead(*this, b);
    int position = kFrameHeadBytes;
    m_pane->SaveLayout(position, b);
    return position;
}

int frmNewsView::LoadLayout(const uint8_t* b, int length)
{
    // A head that cannot be loaded returns 0 before the pane is touched; otherwise the pane's part
    // starts right behind the head, where SaveLayout put it.
    if (!LoadFrameHead(*this, b, length))
        return 0;
    int position = kFrameHeadBytes;
    m_pane->LoadLayout(position, b, length);
    return position;
}

void frmNewsView::closeEvent(QCloseEvent* event)
{
    // As in the story frame, the rectangle is read before the base class handles the close and
    // saved once, after an accepted close.
    const QRect rect = FrameRect();
    ScreenFrame::closeEvent(event);
    if (!event->isAccepted() || m_closed)
        return;
    m_closed = true;
    GetActionLog().Write(0, "Close news %s..", Latin(GetCurSymbol()).constData());
    WriteNewsFramePos(kNewsSection, rect);
}

// --- the twin ---

frmNewsViewDtc::~frmNewsViewDtc()
{
    // Covers a twin that goes without AttachBack; after AttachBack the story window is already
    // gone and this does nothing.
    CloseDetachedStory();
}

frmNewsView* frmNewsViewDtc::NewsFrame() const
{
    return dynamic_cast<frmNewsView*>(GetMDIFrame());
}

void frmNewsViewDtc::OnCreateClient()
{
    m_pane = NewsViewPanes::Create(this);
    m_pane->SetDetached(1);
    m_pane->SetOpenStory([this](uint32_t id) { PostOpenStory(id); });
    EnableSymbolTyping(true);
    SetView(m_pane->Widget());
}

int frmNewsViewDtc::SetSymbol(const QString& symbol, int)
{
    m_pane->SetSymbol(symbol);
    SetCaption(symbol);
    if (frmNewsView* frame = NewsFrame())
        frame->SetSymbol(symbol, 0);
    return 0;
}

void frmNewsViewDtc::AttachBack()
{
    // Fetched before the base class attaches, because it is needed afterwards; from then on only
    // this local pointer is used, not the twin's members.
    frmNewsView* frame = NewsFrame();
    GetActionLog().Write(0, "Attach news %s..", frame ? Latin(frame->GetCurSymbol()).constData() : "");
    CloseDetachedStory();
    CDetachFrame::AttachBack();
    if (frame)
        frame->UpdateWaitingRequest();
}

void frmNewsViewDtc::PostOpenStory(uint32_t storyId)
{
    QMetaObject::invokeMethod(this, [this, storyId] { OpenStory(storyId); }, Qt::QueuedConnection);
}

void frmNewsViewDtc::OpenStory(uint32_t storyId)
{
    if (!NewsDetailDtcSlot) {
        // Checked before the window is built, since its constructor creates the pane from that
        // factory.
        if (!MarketViewRegistered(NewsDetailPanes::IsRegistered(), "frmNewsDetailDtc", "news story"))
            return;
        NewsDetailDtcSlot = new frmNewsDetailDtc;
        // The window gets the twin's size, moved 50 left and 50 down: a twin at 300, 200 puts it
        // at 250, 250.
        NewsDetailDtcSlot->setGeometry(geometry().translated(-50, 50));
        m_pane->SetLastStoryId(0);
    }
    NewsDetailDtcSlot->show();
    frmNewsDetailDtc* window = NewsDetailDtcSlot;
    // The headline step is empty because this window keeps its fixed title, and the row refresh
    // goes to the twin's pane alone.
    OpenNewsStory(
        *m_pane, storyId, [this](const NewsObj& s) { m_pane->AddHeadline(s); }, [](const NewsObj&) {},
        [window](const QString& text) { window->Pane().SetText(text); });
}
