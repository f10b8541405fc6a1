// The main window around the screens: its caption after a logon, where it opens, Help >
// About, the Config commands driven through the dialog runner, and the panes every
// frame hosts (each kind has its real view registered, never a stand-in).
#include "client/market/MarketPanes.h"
#include "client/shell/DialogRegistry.h"
#include "client/shell/DlgAbout.h"
#include "client/trading/DlgOrderHandle.h"
#include "client/trading/window/BookPaneStandIn.h"
#include "client/trading/window/TradePanelStandIn.h"
#include "core/DBHelper.h"
#include "tests/client/LogonFixture.h"
#include "ui/grid/CGridCtrl.h"

#include <QCheckBox>
#include <QTest>

#include <functional>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {

// Sets a runner for the test's span and puts the one before back.
class RunnerScope
{
public:
    // SetModalRunner hands back the runner it replaces, which is kept for the destructor.
    explicit RunnerScope(ModalRunner runner) : m_previous(SetModalRunner(std::move(runner))) {}
    // Runs on an early return from a failed ASSERT too. The runners capture the test's local
    // variables by reference, so none may stay installed after the test.
    ~RunnerScope() { SetModalRunner(std::move(m_previous)); }

private:
    ModalRunner m_previous;
};

using ShellWindow = LogonFixture;

TEST_F(ShellWindow, WithoutATitleOfItsOwnTheCaptionStartsWithTheProgramName)
{
    loginRunner = [this](DlgLogin& dialog) {
        // The runner is called during InitInstance with the settings already open, so the title is
        // empty before the logon sets the caption.
        DBHelper::GetInstance().SetValue("Frame", "Title", "");
        dialog.firmEdit->setText("DEMO");
        dialog.userEdit->setText("alice");
        dialog.passwordEdit->setText("alice1");
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        WaitForLogon(dialog);
    };
    StartApp(Settings(0));
    ASSERT_TRUE(loggedOn) << notices;
    ASSERT_TRUE(frame->UpdateCaptionDate());
    const QString caption = frame->windowTitle();
    EXPECT_TRUE(caption.startsWith(QStringLiteral("Varenta - DEMO  "))) << caption.toStdString();
    // The date changes from day to day, so only the length is compared: 16 characters of prefix
    // and 10 of date make 26.
    EXPECT_EQ(caption.size(), QStringLiteral("Varenta - DEMO  12/15/2026").size()) << caption.toStdString();
}

TEST_F(ShellFixture, TheFirstStartFitsTheScreenLaterStartsTakeTheSavedSize)
{
    StartApp();
    const QRect free = frame->screen()->availableGeometry();
    EXPECT_TRUE(free.contains(frame->geometry())) << "first start inside the free area of the screen";
    EXPECT_GT(frame->width(), free.width() / 2);
    frame->setGeometry(QRect(free.topLeft() + QPoint(20, 30), QSize(640, 480)));
    // Read back from the frame rather than assumed to be 640 x 480, since a window may not accept
    // the exact size it is given.
    const QSize chosen = frame->size();
    // The answer has to be in place before close(), which asks its question at once.
    notify.Script({PromptAnswer::Ok}); // "quit?"
    frame->close();
    ASSERT_FALSE(DBHelper::GetInstance().GetValue("Frame", "Placement").empty());
    // Taken between close() and ExitInstance and written back below, so the second start sees what
    // closing saved, whatever the exit does to the file.
    const std::string saved = dir.ReadFile("QelConfig.xml");
    theApp.ExitInstance();
    // The old window is gone. If the second start fails, TearDown must not use this pointer or
    // exit again.
    frame = nullptr;

    dir.WriteFile("QelConfig.xml", saved);
    theApp.loginRunner = [](DlgLogin&) {};
    // StartApp is not used here because it would write the shipped settings over the saved ones.
    ASSERT_TRUE(theApp.InitInstance());
    frame = theApp.MainFrame();
    EXPECT_EQ(frame->size(), chosen);
}

TEST_F(ShellFixture, HelpAboutNamesTheProgramAndItsVersionWithPeriods)
{
    StartApp();
    QString name;
    QString version;
    // The runner gets the dialog in place of the normal modal loop and its return value serves as
    // the dialog's result. The cast to a reference throws if the command opened another dialog.
    const RunnerScope scope([&](QDialog& dialog) {
        auto& about = dynamic_cast<DlgAbout&>(dialog);
        name = about.nameLabel->text();
        version = about.versionLabel->text();
        return int(QDialog::Accepted);
    });
    theApp.OnCommand(57664);
    EXPECT_EQ(name, "Varenta");
    EXPECT_EQ(version, "Version 4.0.0.0");
    EXPECT_EQ(ActionLogText().find("not available yet"), std::string::npos);
}

// Config > OrderHandle through the command: OK writes the changed band only; Cancel
// writes nothing.
TEST_F(ShellFixture, OrderHandleCommandWritesOnlyWhatChanged)
{
    struct Case
    {
        const char* what;
        bool ok;
        double percent;
    };
    StartApp();
    DBHelper& db = DBHelper::GetInstance();
    // The order matters: cancel comes first and expects the 0 of the shipped settings, which the
    // second case then changes to 2.5.
    for (const Case& c : {Case{"cancel", false, 0}, Case{"ok", true, 2.5}}) {
        SCOPED_TRACE(c.what);
        const double dollarBefore = db.GetDouble("DEFORDPRG", "Dollar");
        const RunnerScope scope([&c](QDialog& dialog) {
            auto& handle = dynamic_cast<DlgOrderHandle&>(dialog);
            handle.priceCheckBox->setChecked(true);
            handle.percentEdit->setText(QStringLiteral("2.5"));
            // Both controls have been edited by now, so this case shows that editing alone writes
            // nothing.
            if (!c.ok)
                return int(QDialog::Rejected);
            // OnOK does the writing and closes the dialog; its result is passed on as the modal
            // loop would have done.
            handle.OnOK();
            return handle.result();
        });
        theApp.OnCommand(32831);
        EXPECT_EQ(db.GetDouble("DEFORDPRG", "Pcent"), c.percent);
        EXPECT_EQ(db.GetDouble("DEFORDPRG", "Dollar"), dollarBefore);
    }
}

// A pane kind whose screen forgot to register would ship its stand-in.
TEST(PaneRegistration, EveryPaneKindHasItsRealView)
{
    struct Case
    {
        const char* pane;
        bool registered;
    };
    // The registrations come from RegisterScreens, which main calls before the tests run.
    const Case cases[] = {
        {"trading panel", TradePanels::IsRegistered()},     {"level-2 book", BookPanes::IsRegistered()},
        {"news headlines", NewsViewPanes::IsRegistered()},  {"news story", NewsDetailPanes::IsRegistered()},
        {"time and sales", TimeSellPanes::IsRegistered()},  {"market watch", MarketMinderPanes::IsRegistered()},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.registered) << c.pane;
}

// Nothing the user does in normal use writes a debug line to stderr.
TEST(QuietDebug, NormalUseWritesNoDebugLine)
{
    // Static because the message handler is a plain function pointer and its lambda can't capture;
    // cleared so that a repeated run starts empty.
    static std::vector<std::string> lines;
    lines.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtDebugMsg)
            lines.push_back(text.toStdString());
    });
    struct Case
    {
        const char* what;
        std::function<void()> act;
    };
    // Built after the handler is installed, so a debug line from creating or resizing the grid is
    // caught as well and shows up in the first case.
    CGridCtrl grid(3, 3, 1, 0);
    grid.resize(300, 100);
    const Case cases[] = {
        {"a grid double click", [&grid] { QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, QPoint(5, 30)); }},
        {"a settings key the file lacks", [] { DBHelper::GetInstance().GetValue("NoSuchSection", "NoSuchKey"); }},
    };
    for (const Case& c : cases) {
        c.act();
        // The lines are not cleared between cases, so a line written by the first also fails the
        // second.
        EXPECT_EQ(lines, std::vector<std::string>{}) << c.what;
    }
    // Until this point the handler swallows every Qt message, warnings included, so the previous
    // one has to be put back for later tests.
    qInstallMessageHandler(previous);
}

} // namespace
