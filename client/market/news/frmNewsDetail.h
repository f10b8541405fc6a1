#pragma once

#include "client/shell/ScreenFrame.h"

#include <QPointer>
#include <QTimer>

class INewsDetailPane;
class NewsObj;

// The story frame of the news screen: the picked story's headline in its caption and
// its text in the story view. It opens where it was last closed (NEWSBODY/POS). A
// symbol typed into it moves the news screen; the caption shows the headline again
// 200 ms later. It has no twin.
class frmNewsDetail : public ScreenFrame
{
public:
    frmNewsDetail(const ScreenDef& def, QMdiArea* mdi);

    INewsDetailPane& Pane() const { return *m_pane; }
    const QString& Headline() const { return m_headline; }
    void SetHeadline(const NewsObj& story);
    void SetBody(const QString& text);
    int SetSymbol(const QString& symbol, int initiated) override;
    void Detach() override {}
    void OnPlaced() override;
    // Timer 666: the caption shows the headline again.
    void OnHeadlineTimer();
    bool HeadlineTimerActive() const { return m_headlineTimer.isActive(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmNewsDetail(const ScreenDef& def, QMdiArea* mdi, INewsDetailPane* pane);

    INewsDetailPane* m_pane;
    QString m_headline;
    QTimer m_headlineTimer;
    bool m_closed = false;
};

// The story window of the detached news screen ("News Details"): a top-level window
// without an MDI frame. At most one; it goes with the twin.
class frmNewsDetailDtc : public QWidget
{
public:
    frmNewsDetailDtc();
    ~frmNewsDetailDtc() override;
    INewsDetailPane& Pane() const { return *m_pane; }

private:
    INewsDetailPane* m_pane;
};

extern QPointer<frmNewsDetailDtc> NewsDetailDtcSlot;
