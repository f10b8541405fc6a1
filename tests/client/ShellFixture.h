#pragma once

#include "client/shell/CClientApp.h"
#include "client/shell/CMainFrame.h"
#include "client/shell/DlgLogin.h"
#include "client/shell/LangUi.h"
#include "core/ActionLog.h"
#include "core/DBHelper.h"
#include "core/ScreenLayoutFile.h"
#include "tests/support/RecordingUserNotify.h"
#include "tests/support/TempProgramDir.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// The shipped settings with some texts replaced ("<Chart>0</Chart>" -> "<Chart>31</Chart>").
inline std::string FixtureSettings(const std::map<std::string, std::string>& replacements)
{
    std::ifstream in(VARENTA_SHIPPED_SETTINGS, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const auto& [from, to] : replacements) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << "the shipped settings have no " << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    }
    return text;
}

// A program directory with a fixture settings file, the recording prompt service and
// the application started; the login dialog is cancelled unless a test drives it.
class ShellFixture : public ::testing::Test
{
protected:
    void StartApp(const std::map<std::string, std::string>& replacements = {})
    {
        dir.WriteFile("QelConfig.xml", FixtureSettings(replacements));
        theApp.loginRunner = loginRunner ? loginRunner : [](DlgLogin&) {};
        ASSERT_TRUE(theApp.InitInstance());
        frame = theApp.MainFrame();
        ASSERT_NE(frame, nullptr);
    }

    // File > Save Screen, Clear Screen and Open Screen, the layout kept in memory.
    static void SaveClearAndOpenScreens()
    {
        ScreenLayoutWriter writer;
        ASSERT_EQ(theApp.SaveScreenFile(writer), 1);
        theApp.CloseAllScreens();
        QApplication::processEvents();
        ScreenLayoutReader reader(writer.Bytes());
        ASSERT_EQ(theApp.LoadScreenFile(reader), 1);
        QApplication::processEvents();
    }

    // The main window as large as on a 1280 x 800 desktop, whatever the test display, so
    // that every screen opens at its own default size and place.
    void GiveTheScreensRoom()
    {
        frame->resize(1280, 800);
        QApplication::processEvents();
    }

    // Starts the application against the two test servers (listening from here on)
    // and logs on through the login dialog; false when the logon did not finish.
    bool StartLoggedOn(testserver::OrderTestServer& order, testserver::QuoteTestServer& quote, const std::string& user,
                       const std::string& password)
    {
        if (!order.Listen() || !quote.Listen())
            return false;
        order.SetQuoteServerPort(quote.Port());
        bool loggedOn = false;
        loginRunner = [&](DlgLogin& dialog) {
            dialog.findChild<QLineEdit*>("firm")->setText("DEMO");
            dialog.findChild<QLineEdit*>("user")->setText(QString::fromStdString(user));
            dialog.findChild<QLineEdit*>("password")->setText(QString::fromStdString(password));
            QTest::mouseClick(dialog.findChild<QPushButton*>("IDOK"), Qt::LeftButton);
            loggedOn = QTest::qWaitFor([] { return theApp.IsLoggedOn() == 1; }, kTestWaitMs);
        };
        const std::string line = "127.0.0.1|" + std::to_string(order.Port()) + "|0|127.0.0.1|" + std::to_string(quote.Port());
        StartApp({{"<SERVERS>\n        <content></content>", "<SERVERS>\n        <content>" + line + "</content>"}});
        return loggedOn;
    }

    // The demonstration firm with its trader alice (alice1).
    static testserver::Seed AliceSeed()
    {
        testserver::Seed seed;
        std::string error;
        EXPECT_TRUE(testserver::ParseSeed("firm DEMO\nuser alice alice1 trader 101 1 Alice Archer\n", seed, error)) << error;
        return seed;
    }

    void TearDown() override
    {
        if (frame)
            theApp.ExitInstance();
        theApp.loginRunner = [](DlgLogin& dialog) { dialog.exec(); };
        QApplication::processEvents();
    }

    // The top-level menu titles in their order.
    std::vector<std::string> MenuTitles() const
    {
        std::vector<std::string> titles;
        for (QAction* top : frame->menuBar()->actions())
            titles.push_back(top->text().toStdString());
        return titles;
    }

    // Chooses an item of a top-level pop-up as the user does: a click on the pop-up's
    // title in the menu bar, then a click on the item.
    void ClickMenuItem(QMenu* popup, int id)
    {
        ASSERT_NE(popup, nullptr);
        QMenuBar* bar = frame->menuBar();
        const QRect title = bar->actionGeometry(popup->menuAction());
        ASSERT_TRUE(title.isValid()) << "the pop-up is not in the menu bar";
        QTest::mouseClick(bar, Qt::LeftButton, {}, title.center());
        ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }));
        QAction* item = FindMenuAction(popup, id);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(item).center());
        EXPECT_TRUE(QTest::qWaitFor([popup] { return !popup->isVisible(); }));
    }

    // Clicks the toolbar button of a command.
    void ClickToolButton(int id)
    {
        QWidget* button = frame->ToolBar()->widgetForAction(frame->Action(id));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    std::string Setting(const char* section, const char* key) const { return DBHelper::GetInstance().GetValue(section, key); }

    std::string ActionLogText() const { return dir.ActionLogText(); }

    TempProgramDir dir;
    RecordingUserNotify notify;
    std::function<void(DlgLogin&)> loginRunner;
    CMainFrame* frame = nullptr;
};
