#pragma once

#include "client/shell/frame/CDetachFrame.h"
#include "client/shell/frame/frmTemplet.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

// The SetSymbol calls a test frame or twin received: the symbol and how it came.
using ShownSymbols = std::vector<std::pair<QString, int>>;

// A twin that records what it is shown.
class TestTwin : public CDetachFrame
{
public:
    int SetSymbol(const QString& symbol, int initiated) override
    {
        symbols.emplace_back(symbol, initiated);
        return 0;
    }
    int SetAccount(uint32_t accountId) override
    {
        accounts.push_back(accountId);
        return 0;
    }
    QLabel* view = nullptr;
    ShownSymbols symbols;
    std::vector<uint32_t> accounts;

protected:
    void OnCreateClient() override
    {
        view = new QLabel("twin view", this);
        SetView(view);
    }
};

// A screen frame that records what it is shown and detaches into a TestTwin.
class TestFrame : public frmTemplet
{
public:
    explicit TestFrame(QMdiArea* mdi) : frmTemplet(mdi)
    {
        view = new QLabel("view", this);
        view->setFocusPolicy(Qt::StrongFocus);
        SetView(view);
    }
    int SetSymbol(const QString& symbol, int initiated) override
    {
        symbols.emplace_back(symbol, initiated);
        SetCurSymbol(symbol);
        return 0;
    }
    int SetAccount(uint32_t accountId) override
    {
        accounts.push_back(accountId);
        return 0;
    }
    void Detach() override
    {
        if (IsDetached())
            return;
        CreateDetachFrame<TestTwin>(FrameScreenRect());
        ShowDetachFrame();
    }
    TestTwin* Twin() const { return static_cast<TestTwin*>(GetDetachFrame()); }

    QLabel* view = nullptr;
    ShownSymbols symbols;
    std::vector<uint32_t> accounts;
};

// Another screen kind, for walks by class.
class OtherFrame : public frmTemplet
{
public:
    using frmTemplet::frmTemplet;
};

// An MDI area with frames opened in it; every frame and link symbol goes at the end.
class FrameFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        area.resize(1000, 700);
        area.show();
        LinkGroupSymbols.fill(QString());
    }

    void TearDown() override
    {
        for (QMdiSubWindow* sub : area.subWindowList())
            delete sub;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LinkGroupSymbols.fill(QString());
    }

    template <class Frame = TestFrame>
    Frame* Open(int group = 0, const QString& title = "frame")
    {
        auto* frame = new Frame(&area);
        frame->SetCaptionText(title);
        frame->SetLinkID(group);
        frame->AddToFrameList();
        frame->SubWindow()->setGeometry(20, 20, 400, 300);
        frame->SubWindow()->show();
        return frame;
    }

    static void RunPosted()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QMdiArea area;
};
