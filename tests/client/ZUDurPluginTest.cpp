// The quote-analysis plug-in in the running program: bound from the program directory
// whenever its file is there, its filter ahead of every event (password fields and the
// login dialog shielded), and its frame opened anew by each "manage" command.
#include "client/shell/ScreenManager.h"
#include "client/shell/frmZUDur.h"
#include "core/ClientConfig.h"
#include "platform/AnalyserPlugin.h"
#include "tests/client/ShellFixture.h"

#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <fstream>
#include <iterator>

namespace {

// Whether the plug-in is present is decided by writing its file into the fixture's program
// directory, or leaving it out, before StartApp runs. The filter test then sends keys to widgets
// and compares what each box received with what the plug-in recorded, read back through a function
// that the test plug-in exports. The frame tests send the command straight to theApp and look for
// its effect in the screen manager and the widget tree.
std::string PluginBytes()
{
    // Binary mode and istreambuf_iterator carry the bytes over unchanged, whitespace included. A
    // file that cannot be opened gives an empty string.
    std::ifstream in(VARENTA_TEST_ANALYSER_PLUGIN, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ZUDurPluginTest : public ShellFixture
{
protected:
    // The copy must be in place before StartApp, since the tests expect the plug-in to be bound
    // once that returns.
    void StartWithPlugin()
    {
        dir.WriteFile(kAnalyserPluginFile, PluginBytes());
        StartApp();
    }

    // Loading the same path again reaches the module already in the process, so this reads the
    // record its filter wrote. If the export is missing, the result is a text that fails the
    // search for a#b.
    std::string SeenKeys()
    {
        QLibrary same(QString::fromStdString(dir.File(kAnalyserPluginFile)));
        const auto seen = reinterpret_cast<const char* (*)()>(same.resolve("TestAnalyserSeenKeys"));
        return seen ? seen() : "<no entry>";
    }
};

TEST_F(ZUDurPluginTest, TheFilterSeesKeysBeforeTheClientButNeverPasswords)
{
    StartWithPlugin();
    ASSERT_TRUE(IsAnalyserPluginLoaded());
    QWidget window;
    auto* plain = new QLineEdit(&window);
    auto* password = new QLineEdit(&window);
    password->setEchoMode(QLineEdit::Password);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(plain);
    layout->addWidget(password);
    window.show();

    // The plug-in consumes # and passes other keys on, so a#b is recorded whole while the box gets
    // ab. A # that does arrive in a box therefore shows that the filter was not offered it.
    QTest::keyClicks(plain, "a#b");
    EXPECT_EQ(plain->text(), "ab") << "the key the plug-in consumed never arrived";
    QTest::keyClicks(password, "s3#");
    EXPECT_EQ(password->text(), "s3#");
    const std::string seen = SeenKeys();
    EXPECT_NE(seen.find("a#b"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("s3"), std::string::npos) << "password keys are shielded: " << seen;

    // This box has the normal echo mode, so only the object name of its window can be what shields
    // it.
    QWidget login;
    login.setObjectName("DlgLogin");
    auto* user = new QLineEdit(&login);
    QTest::keyClicks(user, "zq#");
    EXPECT_EQ(user->text(), "zq#");
    EXPECT_EQ(SeenKeys().find("zq"), std::string::npos);
}

TEST_F(ZUDurPluginTest, EachManageCommandOpensOneMoreFrameWithThePluginWindow)
{
    StartWithPlugin();
    theApp.OnCommand(32913);
    theApp.OnCommand(32913);
    QApplication::processEvents();
    EXPECT_EQ(theApp.Screens()->Count("frmZUDur"), 2);
    frmZUDur* zudur = nullptr;
    // The loop keeps the last match, so the checks below look at one of the two frames.
    for (QWidget* child : frame->findChildren<QWidget*>())
        if (auto* found = dynamic_cast<frmZUDur*>(child))
            zudur = found;
    ASSERT_TRUE(zudur);
    ASSERT_TRUE(zudur->PluginWindow());
    auto* window = qobject_cast<QLabel*>(zudur->PluginWindow());
    ASSERT_TRUE(window) << "the window the plug-in made";
    EXPECT_EQ(window->text(), "Quote analysis e900") << "made with the first pane id";
    EXPECT_EQ(zudur->WindowText(), "ZUDUR");
    EXPECT_EQ(zudur->focusProxy(), zudur->PluginWindow());
}

TEST_F(ZUDurPluginTest, WithoutThePluginNothingOpensAndNothingIsFiltered)
{
    StartApp(); // no file in the program directory
    EXPECT_FALSE(IsAnalyserPluginLoaded());
    EXPECT_EQ(GetClientConfig().analyserModule, nullptr);
    theApp.OnCommand(32913);
    QApplication::processEvents();
    EXPECT_EQ(theApp.Screens()->Count("frmZUDur"), 0);
    // Each title is taken by value because the mnemonic mark is erased from it before comparing;
    // the mark may stand before any letter.
    for (std::string title : MenuTitles()) {
        std::erase(title, '&');
        EXPECT_NE(title, "ZUdur");
    }
}

} // namespace
