// The small windows of the shell: self-closing notice, information tip, network
// tools, language setters and the login dialog's own checks.
#include "client/shell/AutoMessageBox.h"
#include "client/shell/CInfoWnd.h"
#include "client/shell/DlgLogin.h"
#include "client/shell/LangUi.h"
#include "client/shell/QtUserNotify.h"
#include "client/shell/dlgMainFrameBackCfg.h"
#include "client/shell/dlgNetworkTools.h"
#include "client/trading/basket/dlgCfgBasket.h"
#include "core/DBHelper.h"
#include "core/Globalization.h"
#include "net/codec/CEncrypt.h"
#include "client/shell/MainMenuTable.h"
#include "tests/client/ShellFixture.h"
#include "tests/client/WhenDialogShown.h"
#include "tests/support/TestWait.h"
#include "tests/support/TextBytes.h"
#include "ui/GdiQt.h"
#include "ui/controls/CFontPickStatic.h"
#include "ui/controls/MultiLineEdit.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <cstdlib>

namespace {

// No time passes here: the test calls OnTimer itself, so it doesn't depend on the length of the
// delay.
TEST(AutoMessageBox, ClosesItselfOnItsTimer)
{
    QWidget parent;
    AutoMessageBox box(&parent);
    box.show();
    EXPECT_TRUE(box.isVisible());
    EXPECT_NE(box.PendingTimer(), 0);
    // An id other than kTimerId has to leave the box open; only the box's own timer closes it and
    // clears PendingTimer to 0.
    box.OnTimer(101);
    EXPECT_TRUE(box.isVisible());
    box.OnTimer(AutoMessageBox::kTimerId);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.PendingTimer(), 0);
}

TEST(CInfoWnd, TwoLinesMakeATallerTipAndEmptyTextShowsNothing)
{
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    owner.activateWindow();
    CInfoWnd tip;
    ASSERT_TRUE(tip.Create(&owner));
    tip.ShowText(QPoint(10, 10), "one line");
    // Heights are compared with each other rather than with fixed numbers, because they depend on
    // the font of the test display.
    const int oneLine = tip.height();
    tip.ShowText(QPoint(10, 10), "one line\nsecond line");
    EXPECT_GT(tip.height(), oneLine);
    const QRect shown = tip.geometry();
    // Empty text leaves the tip where the previous text put it. Taking the tip away is the job of
    // Hide().
    tip.ShowText(QPoint(10, 10), "");
    EXPECT_EQ(tip.geometry(), shown);
    tip.Hide();
    EXPECT_FALSE(tip.isVisible());
}

TEST(CInfoWnd, TipAtTheScreenEdgeMovesBackOnScreen)
{
    QWidget owner;
    owner.resize(100, 100);
    owner.show();
    CInfoWnd tip;
    tip.Create(&owner);
    const QRect screen = owner.screen()->geometry();
    // ShowText takes a point in the owner's coordinates, so the screen corner is mapped back
    // first. Two pixels from the corner there is no room for the text, and the tip fits only if it
    // is shifted left and up.
    tip.ShowText(owner.mapFromGlobal(QPoint(screen.right() - 2, screen.bottom() - 2)), "a rather long tip text");
    EXPECT_LE(tip.geometry().right(), screen.right());
    EXPECT_LE(tip.geometry().bottom(), screen.bottom());
}

// The result is a program name with a separate argument list, or nothing when the address is
// refused. The flag selects the tool: true gives ping with a count of 10, false gives traceroute.
TEST(NetworkTools, CommandsAreArgumentListsForCheckedAddresses)
{
    const std::optional<ToolCommand> ping = NetworkToolCommand(true, "10.0.0.1");
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->program, "ping");
    EXPECT_EQ(ping->arguments, (QStringList{"-c", "10", "10.0.0.1"}));
    const std::optional<ToolCommand> trace = NetworkToolCommand(false, "quotes.example.com");
    ASSERT_TRUE(trace);
    EXPECT_EQ(trace->program, "traceroute");
    EXPECT_EQ(trace->arguments, (QStringList{"quotes.example.com"}));
    EXPECT_TRUE(NetworkToolCommand(true, "fe80::1"));
    // Each entry breaks the address rule in its own way: shell characters, a leading dash that a
    // tool would read as an option, a blank, a line end, no text at all. The line end is also
    // tried as the last character, since a pattern closed with $ can match just before it.
    for (const char* bad : {"a;reboot", "-f", "host name", "$(id)", "a|b", "x\ny", "", "a\n", "a\r"})
        EXPECT_FALSE(NetworkToolCommand(true, bad)) << bad;
    // Every character is allowed here, so it is the length alone that gets the address refused.
    EXPECT_FALSE(NetworkToolCommand(true, QString(100, 'a')));
}

TEST(NetworkTools, ButtonsStartTheToolsAndEmptyAddressDoesNothing)
{
    TempProgramDir dir;
    dlgNetworkTools dialog(nullptr);
    std::vector<ToolCommand> started;
    // The starter stands between the buttons and the real processes; replacing it records the
    // commands and runs nothing.
    dialog.starter = [&started](const ToolCommand& command) { started.push_back(command); };
    auto* ping = dialog.findChild<QPushButton*>("1486");
    auto* trace = dialog.findChild<QPushButton*>("1485");
    ASSERT_TRUE(ping && trace);
    QTest::mouseClick(ping, Qt::LeftButton);
    EXPECT_TRUE(started.empty());
    dialog.addressEdit->setText("10.0.0.1");
    QTest::mouseClick(ping, Qt::LeftButton);
    QTest::mouseClick(trace, Qt::LeftButton);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].arguments.last(), "10.0.0.1");
    EXPECT_EQ(started[1].program, "traceroute");
    // A refused address never reaches the starter, so the count stays at 2 and the reason appears
    // in the output box instead.
    dialog.addressEdit->setText("a&b");
    QTest::mouseClick(ping, Qt::LeftButton);
    EXPECT_EQ(started.size(), 2u);
    EXPECT_TRUE(dialog.output->toPlainText().contains("Not a host name or address: a&b"));
}

// The command stands on a line of its own above the tool's output, and the output goes
// at the end of the box wherever the user put the cursor.
TEST(NetworkTools, TheCommandAndTheOutputAreLinesOfTheirOwn)
{
    TempProgramDir dir;
    dlgNetworkTools dialog(nullptr);
    // The first line is the command as the dialog writes it, the second is what echo prints.
    const QString first = QStringLiteral("echo PING 127.0.0.1\nPING 127.0.0.1\n");
    dialog.StartProcess(ToolCommand{QStringLiteral("echo"), {QStringLiteral("PING"), QStringLiteral("127.0.0.1")}});
    // The process delivers its output through the event loop some time after StartProcess returns,
    // so the test waits for the complete text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.output->toPlainText() == first; }, kTestWaitMs))
        << dialog.output->toPlainText().toStdString();
    dialog.output->moveCursor(QTextCursor::Start);
    // printf ends its output without a line end. The next message therefore has to add one first,
    // or it would continue the line "no line end".
    dialog.StartProcess(ToolCommand{QStringLiteral("printf"), {QStringLiteral("no line end")}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.output->toPlainText().endsWith("no line end"); }, kTestWaitMs))
        << dialog.output->toPlainText().toStdString();
    dialog.addressEdit->setText("a&b");
    dialog.OnPing();
    EXPECT_EQ(dialog.output->toPlainText(),
              first + "printf no line end\nno line end\nNot a host name or address: a&b\n");
}

TEST(LoginDialog, ServerLineFieldsAndTheLineInUse)
{
    struct Case
    {
        const char* line;
        size_t fields;
        const char* inUse; // with host "h" and port "9"
    };
    // The first two fields are replaced and everything behind the second separator is kept as
    // written, so "|0|0||0|" becomes "h|9|0||0|". Empty fields count, which makes that line six
    // fields long. A line with nothing behind the port, even an empty one, still gets the closing
    // separator: "h|9|".
    for (const Case& c : {Case{"127.0.0.1|4000|0|127.0.0.1|4001|note", 6, "h|9|0|127.0.0.1|4001|note"},
                          Case{"orders.example|81", 2, "h|9|"}, Case{"", 0, "h|9|"}, Case{"|0|0||0|", 6, "h|9|0||0|"}}) {
        EXPECT_EQ(SplitServerLine(c.line).size(), c.fields) << c.line;
        EXPECT_EQ(ReplaceOrderServer(c.line, "h", "9"), c.inUse) << c.line;
    }
}

// These tests build the dialog directly and do not call StartApp. The frame stays null, so
// TearDown skips ExitInstance, and each test opens the settings and loads the password rule
// itself.
class LoginDialogChecks : public ShellFixture
{
};

TEST_F(LoginDialogChecks, UnsendablePasswordAndMissingServerLineAreRefused)
{
    dir.WriteFile("QelConfig.xml", FixtureSettings({}));
    ASSERT_EQ(DBHelper::GetInstance().Open(dir.Path()), 1);
    ASSERT_TRUE(CEncrypt::LoadRule());
    // A password with a character that scrambles to a zero byte.
    QString unsendable;
    // Tries the characters from 0x80 to 0x7FF, two bytes each in UTF-8, first alone and then
    // behind one to three letters, which moves those bytes to other positions in the password.
    // Both loops stop at the first candidate that CanSendPassword refuses.
    for (int prefix = 0; prefix < 4 && unsendable.isEmpty(); ++prefix)
        for (char16_t c = 0x80; c < 0x800 && unsendable.isEmpty(); ++c) {
            const QString candidate = QString(prefix, 'a') + QChar(c);
            if (!CEncrypt::CanSendPassword(candidate.toUtf8().constData()))
                unsendable = candidate;
        }
    ASSERT_FALSE(unsendable.isEmpty());
    DlgLogin dialog;
    dialog.userEdit->setText("alice");
    dialog.passwordEdit->setText(unsendable);
    // This attempt ends at the password check. The next one, with a sendable password, gets as far
    // as the server check, so exactly two messages in this order show that each attempt reported
    // one reason.
    dialog.OnOK();
    dialog.passwordEdit->setText("alice1");
    dialog.OnOK();
    ASSERT_EQ(notify.Texts().size(), 2u);
    EXPECT_EQ(notify.Texts()[0], CEncrypt::kUnsendablePasswordText);
    EXPECT_EQ(notify.Texts()[1], "No order server is set up (SERVERS in QelConfig.xml).");
    // After a refusal the user has to be able to correct the entry and press OK again.
    EXPECT_TRUE(dialog.okButton->isEnabled());
    // OnInitDialog is not called in this test, so the box holds these two lines alone.
    dialog.AddMessage("first");
    dialog.AddMessage("second");
    EXPECT_EQ(dialog.notices->toPlainText(), "first\nsecond");
}

// The notice's paragraphs wrap at the box's width: a line that ends no sentence fills
// most of the box, never a short piece of a line broken by hand.
TEST_F(LoginDialogChecks, TheNoticeWrapsEvenly)
{
    dir.WriteFile("QelConfig.xml", FixtureSettings({}));
    ASSERT_EQ(DBHelper::GetInstance().Open(dir.Path()), 1);
    ASSERT_TRUE(CEncrypt::LoadRule());
    DlgLogin dialog;
    dialog.OnInitDialog();
    // The text gets its final line breaks only when the box has its real width, so the dialog is
    // shown and its events are handled before the lines are measured.
    dialog.show();
    QApplication::processEvents();
    QTextDocument* document = dialog.notices->document();
    const qreal width = dialog.notices->viewport()->width();
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text().trimmed();
        const QTextLayout* layout = block.layout();
        if (text.isEmpty() || !layout)
            continue;
        for (int i = 0; i < layout->lineCount(); ++i, ++lines) {
            const QTextLine line = layout->lineAt(i);
            // Only the last line of a paragraph may be short, and only if the paragraph ends like
            // a sentence, an address or the heading. A line broken by hand forms a paragraph
            // without such an ending and is measured too: in a box 400 wide it has to be wider
            // than 240.
            const bool endsSentence = i + 1 == layout->lineCount() &&
                                      (text.endsWith('.') || text.endsWith('/') || text.endsWith("Notice"));
            if (!endsSentence) {
                EXPECT_GT(line.naturalTextWidth(), width * 0.6)
                    << text.mid(line.textStart(), line.textLength()).toStdString();
            }
        }
    }
    // Without this an empty notice would pass, since the loop would have nothing to measure.
    EXPECT_GE(lines, 6);
}

// The font samples of the window-background and basket settings show their text in
// their colours: enough pixels of the sample differ from its background.
TEST(FontSamples, TheSettingsDialogsDrawTheirSample)
{
    // Counts the pixels whose three channel differences from the background add up to more than
    // 120. Text of (0, 0, 128) on (210, 210, 210) differs by 210 + 210 + 82 = 502 and counts; a
    // faint edge pixel of (180, 180, 180) differs by 90 and does not.
    const auto strokes = [](CFontPickStatic& sample) {
        const QImage image = sample.grab().toImage();
        const QColor ground = ToQColor(sample.GetBkColor());
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                count += std::abs(pixel.red() - ground.red()) + std::abs(pixel.green() - ground.green()) +
                                 std::abs(pixel.blue() - ground.blue()) > 120
                             ? 1
                             : 0;
            }
        return count;
    };

    // Stays -1 if the dialog never appears, which fails the check below.
    int background = -1;
    // Set up before Run, which returns only after the dialog is closed; the reject() inside ends
    // it.
    WhenDialogShown<dlgMainFrameBackCfg>([&](dlgMainFrameBackCfg& dialog) {
        EXPECT_EQ(dialog.fontSample->GetTextColor(), RGB(0, 0, 128));
        EXPECT_EQ(dialog.fontSample->GetBkColor(), RGB(210, 210, 210));
        background = strokes(*dialog.fontSample);
        dialog.reject();
    });
    dlgMainFrameBackCfg windowBackground(nullptr);
    windowBackground.backColour = RGB(210, 210, 210);
    windowBackground.textColour = RGB(0, 0, 128);
    windowBackground.Run();
    EXPECT_GT(background, 30) << "window background";

    BasketSettings settings;
    settings.backColour = RGB(255, 255, 255);
    settings.editColour = RGB(0, 0, 0);
    dlgCfgBasket basket(settings);
    basket.show();
    QApplication::processEvents();
    auto* sample = basket.findChild<CFontPickStatic*>(QString::number(dlgCfgBasket::kFont));
    ASSERT_NE(sample, nullptr);
    EXPECT_GT(strokes(*sample), 30) << "basket";
}

// A box with a short text ("It's done!") is still as wide as its caption and the title
// bar's buttons need: the caption shows whole.
TEST(ProgramMessages, AShortMessageLeavesRoomForTheCaption)
{
    QtUserNotify boxes;
    int width = 0, captionWidth = 0;
    // Prompt blocks until the box is answered, so the code that measures and answers it is queued
    // beforehand and runs from the event loop of the box.
    QTimer::singleShot(0, [&] {
        QMessageBox* box = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box != nullptr;
        }, kTestWaitMs));
        // The caption is measured in bold, so that a title bar with a bold font has room as well.
        QFont bold = box->font();
        bold.setBold(true);
        captionWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
        width = box->width();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(boxes.Prompt("It's done!", kProgramCaption, PromptButtons::Ok), PromptAnswer::Ok);
    EXPECT_GT(captionWidth, 0);
    // The 100 pixels are the allowance for the title bar's buttons: a caption 150 wide needs a box
    // of at least 250.
    EXPECT_GE(width, captionWidth + 100);
}

// With no text found for the key, the setters leave the widget as it is. The number 2 is not added
// either, so the title stays "Chart".
TEST(LangUi, SettersKeepEnglishWithoutALanguageText)
{
    QLabel label("Address");
    SetWndLangText(&label, "route_address");
    EXPECT_EQ(label.text(), "Address");
    QWidget frame;
    frame.setWindowTitle("Chart");
    SetFrameLangTitle(&frame, "chart", 2);
    EXPECT_EQ(frame.windowTitle(), "Chart");
}

TEST(LangUi, SettersPutTheLanguageTextWithAffixAndNumber)
{
    TempProgramDir dir;
    dir.WriteFile("X40c.lng", Utf16LeBytes(u"route_address = Adresse\nchart = Graphique\nsection = Section\n"));
    // The code "40c" selects the file X40c.lng written above, which is UTF-16 text.
    ASSERT_EQ(Globalization::GetInstance().Load(false, "40c", dir.Path()), 1);
    QLabel label("Address");
    SetWndLangText(&label, "route_address");
    EXPECT_EQ(label.text(), "Adresse");
    // The false puts the affix behind the text.
    SetWndLangTextAffix(&label, "route_address", ":", false);
    EXPECT_EQ(label.text(), "Adresse:");
    QWidget frame;
    SetFrameLangTitle(&frame, "chart", 2);
    EXPECT_EQ(frame.windowTitle(), "Graphique 2");
    // The number 0 means a title without a number.
    SetFrameLangTitle(&frame, "chart", 0);
    EXPECT_EQ(frame.windowTitle(), "Graphique");
    QMenu menu;
    QMenu* sub = menu.addMenu("Market Watch");
    QAction* item = sub->addAction("Section 1");
    item->setProperty(kCommandIdProperty, 32914);
    // The call is made on the outer menu though the item sits in its submenu: the item is found by
    // its command id at any depth tried here. The two blanks of the affix are kept.
    SetMenuLangTextAffix(&menu, 32914, "section", "  1", false);
    EXPECT_EQ(item->text(), "Section  1");
    SetMenuPopupLangText(&menu, 0, "chart");
    EXPECT_EQ(sub->title(), "Graphique");
    // The language is shared by the whole process, so English is loaded again for the tests that
    // follow.
    Globalization::GetInstance().Load(true, "409", dir.Path());
}

} // namespace
