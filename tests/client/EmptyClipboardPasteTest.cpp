// Ctrl+V and the middle button with nothing on the clipboard, in every multi-line box of
// every dialog and screen each demo user opens, under a real X server (run through
// tests/client/xvfb-grab.sh as ctest's client_xvfb_paste; elsewhere it skips): there the
// toolkit's own paste reads past a clipboard that no program owns. The program lives,
// every box keeps its text, and a list of symbols upper-cases what is pasted into it.
#include "client/shell/CClientApp.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenFrame.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/frmMessage.h"
#include "client/shell/frmMsgEdit.h"
#include "client/shell/viewMessage.h"
#include "net/order/CSocketOrderServer.h"
#include "tests/client/EveryWindow.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "ui/controls/MultiLineEdit.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QTest>

#include <cstring>

namespace emptyclipboardpaste {
namespace {

struct Desk
{
    const char* user;
    const char* password;
    // Boxes that must be among those pasted into: "window: box".
    std::vector<const char*> boxes;
};

// The lists of symbols, which take what is typed or pasted in capitals.
const QStringList kUpperCaseBoxes = {QStringLiteral("L1 ticker settings: 1325"),
                                     QStringLiteral("High/low ticker settings: 1325"), QStringLiteral("News Config: 1722")};

// Takes the clipboard and the selection, then lets them go: no program owns either.
void LetClipboardGo()
{
    QClipboard& clipboard = *QGuiApplication::clipboard();
    for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        clipboard.setText(QStringLiteral("x"), mode);
        clipboard.clear(mode);
    }
}

class EmptyClipboardPaste : public SeedLogonFixture, public ::testing::WithParamInterface<Desk>
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server: run through tests/client/xvfb-grab.sh";
        SeedLogonFixture::SetUp();
    }

    // Pastes nothing into every box of `window` that takes keys (one a check box enables
    // is enabled, as the user would), then small letters: in capitals into a list of
    // symbols only.
    void PasteIntoBoxes(QWidget& window, const QString& where)
    {
        for (QPlainTextEdit* box : window.findChildren<QPlainTextEdit*>()) {
            const QString name = QStringLiteral("%1: %2").arg(where, box->objectName());
            EXPECT_TRUE(qobject_cast<MultiLineEdit*>(box)) << name.toStdString() << " is not the program's box";
            for (QWidget* w = box; w && w != &window; w = w->parentWidget())
                w->setEnabled(true);
            if (!box->isVisible())
                continue;
            const QString before = box->toPlainText();
            LetClipboardGo();
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            QTest::mouseClick(box->viewport(), Qt::MiddleButton);
            EXPECT_EQ(box->toPlainText(), before) << name.toStdString();
            pasted << name;
            if (box->isReadOnly())
                continue;
            box->setPlainText(QStringLiteral("DEMO\n"));
            box->moveCursor(QTextCursor::End);
            QGuiApplication::clipboard()->setText(QStringLiteral("ibm\nmsft"));
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            const QString pastedText = kUpperCaseBoxes.contains(name) ? QStringLiteral("IBM\nMSFT") : QStringLiteral("ibm\nmsft");
            EXPECT_EQ(box->toPlainText(), QStringLiteral("DEMO\n") + pastedText) << name.toStdString();
            box->setPlainText(before);
            LetClipboardGo();
        }
    }

    QStringList pasted;
};

TEST_P(EmptyClipboardPaste, EveryBoxKeepsItsTextAndTheProgramLives)
{
    const Desk& desk = GetParam();
    ASSERT_NO_FATAL_FAILURE(LogOn(desk.user, desk.password));
    ASSERT_TRUE(QTest::qWaitFor([] { return g_OrderServer.IsDownloadComplete(); }, kTestWaitMs));
    for (const DefaultSizeDialog& dialog : DefaultSizeDialogs())
        if (std::strcmp(dialog.user, desk.user) == 0)
            CheckShownDialogs(dialog, [&](QDialog& shown) { PasteIntoBoxes(shown, QLatin1String(dialog.name)); });

    int count = 0;
    const ScreenDef* defs = ScreenDefs(count);
    for (int i = 0; i < count; ++i)
        if (ScreenFrame* screen = OpenScreen(defs[i]))
            PasteIntoBoxes(*screen->SubWindow(), QLatin1String(defs[i].name));
    // Chat's Compose.
    if (auto* chat = dynamic_cast<frmMessage*>(theApp.Screens()->Single(*FindScreenByClass("frmMessage")))) {
        chat->MessageView()->OnNew();
        ASSERT_TRUE(ComposeSlot);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ComposeSlot.data(), kTestWaitMs));
        PasteIntoBoxes(*ComposeSlot, QStringLiteral("Compose"));
    }

    for (const char* box : desk.boxes)
        EXPECT_TRUE(pasted.contains(QLatin1String(box))) << box << " not reached; pasted into:\n"
                                                         << pasted.join(u'\n').toStdString();
}

const Desk kDesks[] = {
    {"alice", "alice1",
     {"L1 ticker settings: 1325", "High/low ticker settings: 1325", "Config > Network: 1086", "Config > Network: 1087",
      "Compose: 1257", "Level 2 Config: 1773", "News Config: 1722", "News Config: 1729", "Route Configure: 1385",
      "Route Configure: 1386", "Route Configure: 1387", "Logon > Logon (the login dialog): 1006"}},
    {"mark", "mark1", {"Compose: 1257"}},
    {"ann", "ann1", {"Trade Modify: 1086", "Compose: 1257"}},
    {"zed", "zed1", {"Compose: 1257"}},
};

INSTANTIATE_TEST_SUITE_P(Boxes, EmptyClipboardPaste, ::testing::ValuesIn(kDesks),
                         [](const ::testing::TestParamInfo<Desk>& info) { return std::string(info.param.user); });

} // namespace
} // namespace emptyclipboardpaste
