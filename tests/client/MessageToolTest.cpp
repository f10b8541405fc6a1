// The message tool against the loopback order test server: the list follows the mail
// list (newest first, unread bold, read on a click), the compose window checks a mail
// before it sends request 2011, and a mail from one user reaches another.
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/frmMessage.h"
#include "client/shell/frame/FrameWindow.h"
#include "client/shell/frmMsgEdit.h"
#include "client/shell/viewMessage.h"
#include "client/shell/viewMsgEdit.h"
#include "core/ClientConfig.h"
#include "records/itemMail.h"
#include "tests/client/LogonFixture.h"
#include "tools/testserver/PeerPacket.h"
#include "ui/controls/MultiLineEdit.h"
#include "ui/GdiQt.h"

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>

namespace {

using testpeer::PacketReader;

// Fixture for the message tool. Tests open the chat with OpenChat and write mails through Compose.
// They then check either what the server received, through SentMails, or what the tree shows after
// AddMail has put mails straight into the client's list. The mail list, the unread state and
// ComposeSlot outlive a single test object, so TearDown has to empty all three.
class MessageTool : public LogonFixture
{
protected:
    void TearDown() override
    {
        // ComposeSlot turns null by itself once its window is deleted, so this is skipped when a
        // test has already closed the window. It runs before the base teardown, while the
        // application the window belongs to still stands.
        if (ComposeSlot)
            delete ComposeSlot.data();
        LogonFixture::TearDown();
        // The configuration is shared by the whole process. A mail or unread mark left here would
        // show up in the next test's tree.
        GetClientConfig().FreeMails();
        GetClientConfig().unreadMail = 0;
    }

    // Goes through the menu command, as a user would, and then looks the screen up by class. The
    // cast gives null when no chat is open, so callers assert the result before using it.
    frmMessage* OpenChat()
    {
        theApp.OnCommand(32824);
        QApplication::processEvents();
        return dynamic_cast<frmMessage*>(theApp.Screens()->Single(*FindScreenByClass("frmMessage")));
    }

    // OnNew does nothing while a compose window is open, so a second call hands back the view of
    // the old window with its old text. A loop must therefore wait for that window to close, or
    // delete it, before each new round.
    viewMsgEdit* Compose(frmMessage& chat)
    {
        chat.MessageView()->OnNew();
        return ComposeSlot ? ComposeSlot->View() : nullptr;
    }

    // The mails of request 2011 the server got: to, body pieces.
    struct Sent
    {
        std::string from, to, title;
        std::string text[4];
    };
    // Parses every request 2011 received since the server started, in order of arrival, so the
    // result grows over a test and is not used up by a call. The reads must follow the field order
    // of the packet exactly; one skipped field would shift all those after it.
    std::vector<Sent> SentMails() const
    {
        std::vector<Sent> sent;
        for (const testpeer::PeerPacket& packet : order->Peer().PacketsWithCode(2011)) {
            PacketReader body = packet.Body();
            Sent mail;
            mail.from = body.Str();
            mail.to = body.Str();
            // Read only to move past it; the value is not checked.
            body.U32();
            mail.title = body.Str();
            EXPECT_EQ(body.U32(), 3u);
            EXPECT_EQ(body.U8(), 0);
            // All four pieces are on the wire even when the body is short; the unused ones arrive
            // as empty strings.
            for (std::string& part : mail.text)
                part = body.Str();
            body.U32();
            EXPECT_TRUE(body.Ok());
            sent.push_back(mail);
        }
        return sent;
    }

    // Only the header line of each mail is a top-level item. The body lines hang below it as
    // children and are left out here.
    static QStringList TopTexts(const QTreeWidget& tree)
    {
        QStringList texts;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            texts << tree.topLevelItem(i)->text(0);
        return texts;
    }

    // Puts a mail to ALICE with the title T into the client's list without any server. The list
    // keeps the pointer until FreeMails, so callers must not delete it. An open tree does not
    // change until theApp.AddMessage is called. In these tests flag 2 makes an unread mail and 0 a
    // read one.
    static itemMail* AddMail(uint32_t date, const char* from, uint32_t flag, const char* body)
    {
        auto* mail = new itemMail;
        std::strncpy(mail->from, from, sizeof mail->from);
        std::strncpy(mail->to, "ALICE", sizeof mail->to);
        std::strncpy(mail->title, "T", sizeof mail->title);
        std::strncpy(mail->text[0], body, sizeof mail->text[0] - 1);
        mail->flag = flag;
        mail->date = date;
        // The date doubles as the sort key, which is why tests can add mails in any order and
        // still expect the newest on top.
        GetClientConfig().mailList.InsertSorted(static_cast<int32_t>(date), mail);
        return mail;
    }
};

TEST_F(MessageTool, TheBodyFillsItsPiecesOf255)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn("alice", "alice1"));
    frmMessage* chat = OpenChat();
    ASSERT_TRUE(chat);
    // The lengths sit on the edges of the split: 255 fills one piece, 256 spills a single
    // character into the second, and 1020 is 4 * 255, which fills all four.
    const struct
    {
        int length;
        size_t pieces[4];
    } cases[] = {{255, {255, 0, 0, 0}}, {256, {255, 1, 0, 0}}, {1020, {255, 255, 255, 255}}};
    for (const auto& c : cases) {
        viewMsgEdit* edit = Compose(*chat);
        ASSERT_TRUE(edit);
        edit->To()->setEditText("mark");
        edit->Title()->setText("Lunch");
        edit->Body()->setPlainText(QString(c.length, 'b'));
        ASSERT_TRUE(edit->OnSend());
        // The next round needs a fresh window, and Compose would return this one for as long as it
        // exists.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ComposeSlot; })) << "the window closes after sending";
    }
    // Sending is asynchronous, so the test waits until all three mails are in. They arrive in the
    // order sent, which lets index i stand for case i below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return SentMails().size() == std::size(cases); }));
    const std::vector<Sent> sent = SentMails();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].length);
        EXPECT_EQ(sent[i].from, "alice");
        // The address was typed as "mark" and goes out in capitals, while the sender keeps the
        // spelling used at logon.
        EXPECT_EQ(sent[i].to, "MARK");
        EXPECT_EQ(sent[i].title, "Lunch");
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(sent[i].text[p].size(), cases[i].pieces[p]) << "piece " << p;
    }
}

TEST_F(MessageTool, TheAddressIsCheckedBeforeAnythingIsSent)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn("alice", "alice1"));
    frmMessage* chat = OpenChat();
    ASSERT_TRUE(chat);
    // The limit is tested from both sides: 21 characters are refused and 20 are sent. Blanks alone
    // count as no address, and ALL is refused both bare and with a suffix after the colon.
    const struct
    {
        QString to;
        const char* refusal; // null: sent
    } cases[] = {
        {"", "Please Let me know who you want to send!"},
        {"   ", "Please Let me know who you want to send!"},
        {QString(21, 'M'), "Address is too long!"},
        {"ALL", "You can't send mail to multiple traders!"},
        {"ALL:NY", "You can't send mail to multiple traders!"},
        {QString(20, 'M'), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to.toStdString());
        // Each case compares the complete list of notices, so one left from the previous case
        // would fail it.
        notify.Clear();
        viewMsgEdit* edit = Compose(*chat);
        ASSERT_TRUE(edit);
        edit->To()->setEditText(c.to);
        edit->Body()->setPlainText("hello");
        EXPECT_EQ(edit->OnSend(), c.refusal == nullptr);
        if (c.refusal) {
            EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.refusal});
            EXPECT_EQ(ComposeSlot->View(), edit) << "the window stays open with its text";
            // A refused window stays open and would be returned by the next Compose. The accepted
            // case needs no delete, as its window closes after sending.
            delete ComposeSlot.data();
        }
    }
    // Five of the six cases are refused, so exactly one mail may arrive; the next check shows that
    // it is the one with 20 characters.
    ASSERT_TRUE(QTest::qWaitFor([&] { return SentMails().size() == 1; }));
    EXPECT_EQ(SentMails()[0].to, std::string(20, 'M'));
}

TEST_F(MessageTool, APlainTraderGetsNoGroupsAndNotConnectedIsRefused)
{
    // The application starts without a logon, so there is no order server connection and a valid
    // address still has to be refused.
    StartApp();
    frmMessage* chat = OpenChat();
    ASSERT_TRUE(chat);
    viewMsgEdit* edit = Compose(*chat);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->To()->count(), 0);
    edit->To()->setEditText("MARK");
    EXPECT_FALSE(edit->OnSend());
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Not connected to Orderserver."});
}

TEST_F(MessageTool, TheTreeFollowsTheMailListNewestFirst)
{
    StartApp();
    ClientConfig& config = GetClientConfig();
    config.FreeMails();
    // The older mail goes in first and must end up below. Its line break makes two child items,
    // whereas the other mail has an empty body.
    AddMail(100, "bob", 2, "first line\r\nsecond line");
    AddMail(300, "carl", 0, "");
    frmMessage* chat = OpenChat();
    ASSERT_TRUE(chat);
    QTreeWidget& tree = *chat->MessageView()->Tree();
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_TRUE(tree.topLevelItem(0)->text(0).contains("From:carl To:ALICE T"));
    EXPECT_TRUE(tree.topLevelItem(1)->font(0).bold()) << "unread";
    EXPECT_FALSE(tree.topLevelItem(0)->font(0).bold());
    ASSERT_EQ(tree.topLevelItem(1)->childCount(), 2);
    EXPECT_EQ(tree.topLevelItem(1)->child(1)->text(0), "second line");

    // A mail dated between the two lands between them; the kept items stay.
    QTreeWidgetItem* kept = tree.topLevelItem(0);
    // Selecting the item and comparing pointers later shows that the refresh inserts into the
    // tree; a rebuild would lose both the item and the selection.
    tree.setCurrentItem(kept);
    AddMail(200, "dan", 2, "x");
    theApp.AddMessage(nullptr);
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(tree.topLevelItem(0), kept);
    EXPECT_EQ(tree.currentItem(), kept);
    EXPECT_TRUE(tree.topLevelItem(1)->text(0).contains("From:dan"));
    EXPECT_TRUE(tree.topLevelItem(2)->text(0).contains("From:bob"));

    // A click on a body line marks the whole mail read.
    EXPECT_EQ(config.UpdateUnreadFlag(), 1);
    chat->MessageView()->OnClickTree(tree.topLevelItem(2)->child(0));
    EXPECT_FALSE(tree.topLevelItem(2)->font(0).bold());
    chat->MessageView()->OnClearAlert();
    EXPECT_EQ(config.unreadMail, 0);
    // Only bob's mail was clicked, yet nothing may be left to signal after OnClearAlert, dan's
    // mail included.
    EXPECT_EQ(config.UpdateUnreadFlag(), 0);

    // A shorter list drops the surplus items.
    config.FreeMails();
    AddMail(300, "carl", 0, "");
    theApp.AddMessage(nullptr);
    EXPECT_EQ(TopTexts(tree).size(), 1);
    config.FreeMails();
    theApp.AddMessage(nullptr);
}

TEST_F(MessageTool, ReplyQuotesTheMailAndNewOpensOneWindowOnly)
{
    StartApp();
    ClientConfig& config = GetClientConfig();
    config.FreeMails();
    AddMail(100, "bob", 2, "one\r\ntwo");
    frmMessage* chat = OpenChat();
    ASSERT_TRUE(chat);
    QTreeWidget& tree = *chat->MessageView()->Tree();
    chat->MessageView()->OnNew();
    frmMsgEdit* first = ComposeSlot;
    chat->MessageView()->OnNew();
    EXPECT_EQ(ComposeSlot, first) << "New does nothing while its window is open";

    // The selected item is the second body line, not the header. The reply must still find the
    // whole mail and quote both lines.
    tree.setCurrentItem(tree.topLevelItem(0)->child(1));
    const int before = static_cast<int>(chat->SubWindow()->mdiArea()->subWindowList().size());
    chat->MessageView()->OnReply();
    const QList<QMdiSubWindow*> windows = chat->SubWindow()->mdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), before + 1);
    // The area lists its windows in order of creation by default, so the last one is the reply
    // just opened.
    auto* reply = dynamic_cast<frmMsgEdit*>(windows.back());
    ASSERT_TRUE(reply);
    EXPECT_NE(reply, ComposeSlot.data());
    EXPECT_EQ(reply->View()->To()->currentText(), "BOB");
    EXPECT_EQ(reply->View()->Title()->text(), "Re:T");
    // The quote starts with an empty line and the cursor stands at position 0, so the answer is
    // typed above the quoted text.
    EXPECT_EQ(reply->View()->Body()->toPlainText(), "\n>one\n>two");
    EXPECT_EQ(reply->View()->Body()->textCursor().position(), 0);
    // A reply is not held in ComposeSlot, so TearDown would not find it; the compose window still
    // open is left to TearDown.
    delete reply;
    config.FreeMails();
    theApp.AddMessage(nullptr);
}

// File > Clear Screen closes the chat and its message editors, Compose and a reply alike.
TEST_F(MessageTool, ClearScreenClosesTheChatAndItsEditors)
{
    StartApp();
    ClientConfig& config = GetClientConfig();
    config.FreeMails();
    AddMail(100, "bob", 2, "one");
    frmMessage* chat = OpenChat();
    ASSERT_TRUE(chat);
    // Fetched now because the chat is gone after the command, while the area remains and is
    // counted again.
    QMdiArea* area = chat->SubWindow()->mdiArea();
    chat->MessageView()->OnNew();
    QTreeWidget& tree = *chat->MessageView()->Tree();
    tree.setCurrentItem(tree.topLevelItem(0));
    chat->MessageView()->OnReply();
    const auto editors = [area] {
        const QList<QMdiSubWindow*> windows = area->subWindowList();
        return std::count_if(windows.begin(), windows.end(),
                             [](QMdiSubWindow* window) { return dynamic_cast<frmMsgEdit*>(window) != nullptr; });
    };
    ASSERT_TRUE(ComposeSlot);
    ASSERT_EQ(editors(), 2);
    theApp.OnCommand(32830);
    QApplication::processEvents();
    // processEvents does not deliver deferred deletions posted at the same loop level. Without
    // this line the closed windows could still exist and ComposeSlot would not be null yet.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(ComposeSlot);
    EXPECT_EQ(editors(), 0);
    EXPECT_EQ(theApp.Screens()->Single(*FindScreenByClass("frmMessage")), nullptr);
    config.FreeMails();
    theApp.AddMessage(nullptr);
}

// "New" opens the compose window with the program's icon and caption colours, not
// the toolkit's logo, and wholly inside the area.
TEST_F(MessageTool, NewOpensWithTheProgramsIconAndCaptionInsideTheArea)
{
    StartApp();
    frmMessage* chat = OpenChat();
    ASSERT_TRUE(chat);
    chat->MessageView()->OnNew();
    QApplication::processEvents();
    frmMsgEdit* compose = ComposeSlot;
    ASSERT_TRUE(compose);
    ASSERT_FALSE(compose->windowIcon().isNull());
    // Icons have no useful equality of their own, so both are compared as 16 by 16 pixel images.
    EXPECT_EQ(compose->windowIcon().pixmap(16, 16).toImage(), FrameWindow::ScreenIcon(218).toImage());
    EXPECT_EQ(compose->palette().color(QPalette::Active, QPalette::Highlight), ToQColor(FrameWindow::kCaptionColour));
    EXPECT_EQ(compose->palette().color(QPalette::Active, QPalette::HighlightedText),
              ToQColor(FrameWindow::kCaptionTextColour));
    const QRect area = compose->mdiArea()->viewport()->rect();
    EXPECT_TRUE(area.contains(compose->geometry())) << compose->geometry().x() << "," << compose->geometry().y();
    compose->close();
}

TEST_F(MessageTool, WindowPositionsAreKeptAndANegativeCornerOpensAtTheEdge)
{
    StartApp();
    // Must be stored before the chat opens, since the position is read on opening. The numbers are
    // left, top, width and height: the corner (-30, -5) moves to (0, 0) and the size 420 by 260
    // stays.
    ASSERT_EQ(DBHelper::GetInstance().SetValue("MAIL", "WNDPOS", "-30,-5,420,260"), 1);
    frmMessage* chat = OpenChat();
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->FrameRect(), QRect(0, 0, 420, 260));
    chat->SubWindow()->setGeometry(15, 25, 400, 250);
    chat->SubWindow()->close();
    QApplication::processEvents();
    EXPECT_EQ(Setting("MAIL", "WNDPOS"), "15,25,400,250");
    EXPECT_NE(ActionLogText().find("Close mail tool.."), std::string::npos);
}

TEST_F(MessageTool, AMailFromAliceReachesMarkThroughTheServer)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn("alice", "alice1"));
    frmMessage* chat = OpenChat();
    ASSERT_TRUE(chat);
    viewMsgEdit* edit = Compose(*chat);
    edit->To()->setEditText("mark");
    edit->Title()->setText("Desk");
    edit->Body()->setPlainText("See you at nine\nalice");
    ASSERT_TRUE(edit->OnSend());
    ASSERT_TRUE(QTest::qWaitFor([&] { return SentMails().size() == 1; }));
    EXPECT_EQ(chat->MessageView()->Tree()->topLevelItemCount(), 0) << "a sent mail is not listed by the sender";

    // The program ends and mark logs on to the same server.
    ShellFixture::TearDown();
    // These outlive the shell, so they are reset by hand; otherwise mark's session would begin
    // with alice's trader and a pointer to her closed frame.
    CurrentTrader = itemTrader{};
    frame = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn("mark", "mark1"));
    chat = OpenChat();
    ASSERT_TRUE(chat);
    QTreeWidget& tree = *chat->MessageView()->Tree();
    // The mail comes from the server some time after the logon, so the tree is polled. On failure
    // the message shows what was listed and how many requests 2012 the server saw.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const QString& text : TopTexts(tree))
            if (text.contains("From:alice To:MARK Desk"))
                return true;
        return false;
    })) << TopTexts(tree).join('|').toStdString() << " queries " << order->Peer().PacketsWithCode(2012).size()
;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree.topLevelItem(i);
        if (!item->text(0).contains("Desk"))
            continue;
        EXPECT_TRUE(item->font(0).bold());
        ASSERT_EQ(item->childCount(), 2);
        EXPECT_EQ(item->child(0)->text(0), "See you at nine");
    }
}

} // namespace
