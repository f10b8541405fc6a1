#pragma once

#include "client/shell/ScreenFrame.h"
#include "client/shell/frame/CDetachFrame.h"
#include "records/Notifier.h"

#include <cstdint>
#include <vector>

class INewsViewPane;
class NewsObj;
class frmNewsViewDtc;

// The news screen: the headline view, the story frame it opens, the story requests to
// the quote server and the news records' deliveries to the view (and to the twin's
// view while detached).
class frmNewsView : public ScreenFrame
{
public:
    frmNewsView(const ScreenDef& def, QMdiArea* mdi);
    ~frmNewsView() override;

    INewsViewPane& Pane() const { return *m_pane; }
    frmNewsViewDtc* Twin() const;
    // The request id of the view that shows: the twin's while detached.
    uint32_t GetRequestedNewsID() const;
    void ShowStory(const NewsObj& story);
    void AddHeadlines(const std::vector<uint32_t>& ids);
    void AddHeadline(const NewsObj& story);
    // The filter symbol all news views share.
    static QString GetFilterSymbol();

    int SetSymbol(const QString& symbol, int initiated) override;
    void Detach() override;
    int SaveLayout(uint8_t* buffer, int reserved) override;
    int LoadLayout(const uint8_t* buffer, int length) override;
    void OnPlaced() override;

    // A headline was picked: the story opens after the current event (queued).
    void PostOpenStory(uint32_t storyId);
    void OpenStory(uint32_t storyId);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmNewsView(const ScreenDef& def, QMdiArea* mdi, INewsViewPane* pane);
    void Listen();
    // Who waits for the news records' answers: the view that shows.
    void UpdateWaitingRequest();

    INewsViewPane* m_pane;
    ListenerScope<const NewsObj&> m_headlineListener;
    ListenerScope<const NewsObj&> m_storyListener;
    ListenerScope<const std::vector<uint32_t>&> m_idsListener;
    bool m_closed = false;

    friend class frmNewsViewDtc;
};

// The detached news screen. Its stories open in the top-level "News Details" window.
class frmNewsViewDtc : public CDetachFrame
{
public:
    frmNewsViewDtc() = default;
    ~frmNewsViewDtc() override;

    INewsViewPane& Pane() const { return *m_pane; }
    int SetSymbol(const QString& symbol, int initiated) override;
    void AttachBack() override;
    void PostOpenStory(uint32_t storyId);
    void OpenStory(uint32_t storyId);

protected:
    void OnCreateClient() override;

private:
    frmNewsView* NewsFrame() const;

    INewsViewPane* m_pane = nullptr;
};

// Steps shared by the screen and its twin when a story is picked in `pane`: nothing
// for the story shown last or an unknown one; else it is marked read, its headline
// row refreshed and handed on, and its text shown or asked for. A request the quote
// connection could not take is not remembered, so picking the story again retries.
void OpenNewsStory(INewsViewPane& pane, uint32_t storyId, const std::function<void(const NewsObj&)>& refreshRow,
                   const std::function<void(const NewsObj&)>& headline, const std::function<void(const QString&)>& body);
// The text of a story received so far.
QString NewsStoryText(const NewsObj& story);
