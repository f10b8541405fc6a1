// The trader screen against the test servers: the list, its filter, sort and
// notifier updates, the form's rights and Commit with the requests it sends byte for
// byte, the exports and the note import.
#include "client/backoffice/traders/TraderFilter.h"
#include "client/backoffice/traders/TraderListColumns.h"
#include "client/backoffice/traders/TraderNoteLines.h"
#include "client/backoffice/traders/TraderRowText.h"
#include "client/backoffice/traders/frmTraderlist.h"
#include "client/backoffice/traders/viewTrader.h"
#include "client/backoffice/traders/viewTraderLst.h"
#include "client/managers/risk/RiskAccountScreens.h"
#include "client/shell/ShellCommands.h"
#include "net/codec/CEncrypt.h"
#include "records/OrderRequest.h"
#include "records/StatusText.h"
#include "records/itemBranch.h"
#include "records/itemTrader.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TempProgramDir.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/PeerPacket.h"
#include "ui/controls/MultiLineEdit.h"
#include "ui/grid/CGridCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace traderadmintest {
namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;
using Cmd = viewTrader::Command;

constexpr uint32_t kProfessional = 1u << 14;

// Empty parts are kept, so the result has one part more than the text has separators: "a,,b" gives
// three parts, an empty text gives one empty part, and a text that ends in the separator gives an
// empty last part. The column count of the export test rests on this.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// Writes past `bytes` fail while it lives (as on a full disk), even for root.
class WriteLimit
{
public:
    // Lowers the soft file size limit and leaves the hard one alone, so the destructor can raise
    // it again without privileges. The limit holds for the whole process, so the object should
    // live just around the write that has to fail.
    explicit WriteLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // SIGXFSZ would end the process by default. Ignored, it lets the oversized write return an
        // error that the code under test can report, so it has to be ignored before the limit
        // takes effect.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~WriteLimit()
    {
        // The limit goes back before the handler. In the other order an oversized write between
        // the two calls could still raise the signal with its default action and end the test
        // program.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    // A copy would lift the limit in its own destructor while the first object still lives.
    WriteLimit(const WriteLimit&) = delete;
    WriteLimit& operator=(const WriteLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

TEST(TraderRows, RestrictionLettersLastLogonAndRank)
{
    struct Letters
    {
        uint32_t flags;
        const char* text;
    };
    for (const Letters& c : {Letters{0, ""}, Letters{1u << 27, "B"}, Letters{1u << 28, "A"},
                             Letters{1u << 27 | 1u << 28, "B|A"}})
        EXPECT_EQ(traderrow::RestrictionLetters(c.flags), QString::fromLatin1(c.text)) << c.flags;
    // The boundary is exact: 946684799 still reads as no logon, and 946684800 is the first value
    // that gets another text.
    EXPECT_EQ(traderrow::LastLoginText(0), "Never Login");
    EXPECT_EQ(traderrow::LastLoginText(946684799), "Never Login");
    EXPECT_NE(traderrow::LastLoginText(946684800), "Never Login");

    // The expected ranks add up: 100 for branch 0, 20 for flag 0x20 or 10 for 0x10, and 1 for
    // 0x40. So branch 0 with 0x20 and 0x40 gives 100 + 20 + 1 = 121, and branch 3 with 0x10 and
    // 0x40 gives 0 + 10 + 1 = 11. A trader of a branch therefore stays below each firm-level rank
    // in the table.
    struct Rank
    {
        uint32_t branch, flags;
        int rank;
    };
    const Rank ranks[] = {{0, 0x20, 120}, {0, 0x20 | 0x40, 121}, {0, 0x10, 110}, {0, 0, 100},
                          {3, 0x20, 20},  {3, 0x10 | 0x40, 11},  {3, 0, 0}};
    for (const Rank& c : ranks) {
        itemTrader t;
        t.branchId = c.branch;
        t.flags = c.flags;
        EXPECT_EQ(TraderRank(&t), c.rank) << c.branch << " " << c.flags;
    }
    // No trader ranks like a plain trader of a branch, at the bottom of the table.
    EXPECT_EQ(TraderRank(nullptr), 0);
}

TEST(TraderRows, NoteLinesWithoutANoteArePutAside)
{
    // An over-long note goes on: sending it refuses it with the trader's login.
    const std::vector<std::string> lines = {"alice,first", "", "bob," + std::string(256, 'n'), "mark",
                                            "bob," + std::string(255, 'n') + ",extra", ",no login"};
    const TraderNoteLines split = TraderNoteLines::Split(lines);
    // Good lines come back whole and in their order, with neither the length nor the login judged
    // here: the line with a second comma and the one with an empty login both pass.
    EXPECT_EQ(split.good, (std::vector<std::string>{lines[0], lines[2], lines[4], lines[5]}));
    // Line numbers count from 1, as they are shown to the user: the empty line is 2 and "mark",
    // which has no comma, is 4.
    EXPECT_EQ(split.refused, (std::vector<int>{2, 4}));
}

// Each test calls Open first, since the accessors below go through frame, which is null until
// then. Tests then change the form's controls or the client's own records, press a command, and
// compare the messages in notify and the requests the test server received.
class TraderAdmin : public SeedLogonFixture
{
public:
    // The screen's rules are for an administrator without super control unless a test
    // gives it to her (the demo's administrator has it).
    void AdjustSeed(testserver::Seed& seed) override
    {
        for (testserver::SeedUser& user : seed.users)
            user.rights &= ~testserver::SeedUser::kRightSuperControl;
    }

    void Open(const char* user = "ann", const char* password = "ann1")
    {
        LogOn(user, password);
        // The records arrive after the logon, so the wait has to see both a trader and an
        // extension before the screen opens and the tests look them up.
        ASSERT_TRUE(QTest::qWaitFor([] { return FindTrader(601) && FindTraderExt(101); }, kTestWaitMs));
        theApp.OnCommand(32789);
        frame = frmTraderlist::Open();
        ASSERT_NE(frame, nullptr);
        // Counted last, so that requests sent during the logon or while the screen opened do not
        // show up in SentSinceOpen.
        tradersBefore = Requests(1100).size();
        extsBefore = Requests(2033).size();
    }

    // Goes through frame on each call, so it follows when a test opens the screen again and
    // replaces the pointer.
    viewTrader& Form() const { return frame->Form(); }
    CGridCtrl& Grid() const { return frame->List().Grid(); }
    // Controls carry their decimal id as object name. The result is null when no child has that
    // name or when it is not a W, so the type must fit: the note box 1086, for one, is a
    // QPlainTextEdit and not the default QLineEdit.
    template <class W = QLineEdit>
    W* Control(int id) const
    {
        return Form().findChild<W*>(QString::number(id));
    }
    QComboBox* Combo(int id) const { return Control<QComboBox>(id); }
    QCheckBox* Box(int id) const { return Control<QCheckBox>(id); }
    // Calls the command handler directly instead of clicking, so a disabled or hidden button does
    // not stop it. The two-factor test needs this.
    void Press(Cmd id) const { Form().OnCommand(static_cast<int>(id)); }

    void Select(uint32_t id) const
    {
        const int row = frame->List().RowOf(id);
        // Row 0 holds the headings and a trader who is not listed gives -1, so a usable row is
        // above 0.
        ASSERT_GT(row, 0) << id;
        Grid().SetFocusCell(row, traderlist::kLogon);
        // Moving the focus cell from code is no user's click, so the selection is announced by
        // hand and the form loads the trader.
        frame->List().selectionChanged(id);
    }

    void TypePassword(const char* text) const
    {
        QLineEdit* box = Control(1116);
        // The box is locked until it is double-clicked, and the check below makes sure that it
        // opened. The masked text must be gone by then: the tests expect exactly the typed
        // characters in the request.
        QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(4, 4));
        ASSERT_TRUE(box->isEnabled());
        QTest::keyClicks(box, QString::fromLatin1(text));
    }

    // The requests of `code` with sub-code 2 the client sent, in order.
    std::vector<Bytes> Requests(uint16_t code) const
    {
        return ReceivedRequests(code, 2);
    }

    // The trader and extension requests sent since the screen opened.
    std::vector<Bytes> SentSinceOpen() const
    {
        // Trader requests come first and extension requests after them, whatever the order in
        // which they were sent. Expected lists must name 1100 before 2033, and the result says
        // nothing about the order between the two kinds.
        const std::vector<Bytes> traders = Requests(1100);
        const std::vector<Bytes> exts = Requests(2033);
        std::vector<Bytes> all(traders.begin() + static_cast<long>(tradersBefore), traders.end());
        all.insert(all.end(), exts.begin() + static_cast<long>(extsBefore), exts.end());
        return all;
    }

    std::vector<std::string> ListedLogins() const
    {
        std::vector<std::string> logins;
        for (int row = 1; row < Grid().GetRowCount(); ++row)
            logins.push_back(Grid().GetItemText(row, traderlist::kLogon).toStdString());
        // Sorted so that a comparison does not depend on the grid's current order. The sort test
        // collects the logins itself for that reason.
        std::sort(logins.begin(), logins.end());
        return logins;
    }

    // Comparing this with a sent request works because the same password scrambles to the same
    // bytes each time.
    static std::string Scrambled(const char* password)
    {
        char out[CEncrypt::kScrambledSize] = {};
        EXPECT_EQ(CEncrypt::ScramblePassword(password, out), 1);
        // The scrambled text may fill the whole buffer without a closing zero, so its length is
        // bounded by the buffer size.
        return std::string(out, strnlen(out, sizeof out));
    }

    // Set by Open and set again by the test that logs on anew; the fixture does not delete it.
    frmTraderlist* frame = nullptr;
    // How many requests of each kind the server had received when Open finished. SentSinceOpen
    // skips that many.
    size_t tradersBefore = 0, extsBefore = 0;
};

TEST_F(TraderAdmin, ListsTheFirmsTradersWithTheirTexts)
{
    Open();
    EXPECT_EQ(ListedLogins(), (std::vector<std::string>{"alice", "ann", "bob", "fiona", "mark", "zed"}));
    EXPECT_EQ(Grid().GetItemText(0, traderlist::kAgreement), "AgrmtStatus");
    const int alice = frame->List().RowOf(101);
    const std::vector<QString> cells = {Grid().GetItemText(alice, traderlist::kLogon),
                                        Grid().GetItemText(alice, traderlist::kBranch),
                                        Grid().GetItemText(alice, traderlist::kType),
                                        Grid().GetItemText(alice, traderlist::kStatus),
                                        Grid().GetItemText(alice, traderlist::kAgreement),
                                        Grid().GetItemText(alice, traderlist::kLastLogin)};
    EXPECT_EQ(cells, (std::vector<QString>{"alice", "NY", "Trader", "Open", "1", "Never Login"}));
    EXPECT_EQ(Grid().GetItemText(frame->List().RowOf(301), traderlist::kType), "Admin");
    // An administrator starts on a blank new trader; the two-factor button stays hidden.
    EXPECT_EQ(Control<QLabel>(1111)->text(), "New");
    EXPECT_FALSE(Form().Button(Cmd::TwoFactor)->isEnabled());
    EXPECT_TRUE(Form().Button(Cmd::TwoFactor)->isHidden());
    EXPECT_TRUE(Form().Button(Cmd::ImportNote)->isEnabled());
}

// An owner the client does not hold is asked for and written once it arrives; after a
// logout and a new logon the list shows the owner's name again, never her id.
TEST_F(TraderAdmin, TheOwnerColumnShowsTheNameAlsoAfterANewLogon)
{
    Open();
    // Looks the row up on each call, because rows may move or vanish while the data arrives again.
    // "no row" lets the wait go on polling instead of reading a cell that is not there.
    const auto owner = [&] {
        const int row = frame->List().RowOf(101);
        return row > 0 ? Grid().GetItemText(row, traderlist::kOwner).toStdString() : std::string("no row");
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return owner() == "I, Alice Archer"; }, kTestWaitMs)) << owner();
    for (const bool deleteData : {false, true}) {
        SCOPED_TRACE(deleteData ? "data deleted" : "data kept");
        // An ASSERT inside a helper leaves just the helper; this wrapper ends the test as well, so
        // the steps below do not run without a logon.
        ASSERT_NO_FATAL_FAILURE(LogOut(deleteData));
        ASSERT_NO_FATAL_FAILURE(LogOnAgain("ann", "ann1"));
        // The list as it stands after the logon, or opened again where it closed.
        theApp.OnCommand(32789);
        frame = frmTraderlist::Open();
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return owner() == "I, Alice Archer"; }, kTestWaitMs)) << owner();
    }
}

TEST_F(TraderAdmin, TheFilterKeepsBranchTypeStatusAndLoginPrefix)
{
    Open();
    // Set on the client's record without Notify, so it is the Filter command that must leave zed
    // out: even the case with no criteria expects five logins and not six.
    FindTrader(401)->flags |= 2; // zed deleted
    struct Case
    {
        const char* branch;
        const char* type;
        const char* status;
        const char* prefix;
        std::vector<std::string> logins;
    };
    const Case cases[] = {
        {"", "", "", "", {"alice", "ann", "bob", "fiona", "mark"}},
        {"NY", "", "", "", {"alice", "mark"}},
        {"In House", "", "", "", {"ann", "fiona"}},
        {"", "Manager", "", "", {"fiona", "mark"}},
        {"", "Trader", "Open", "", {"alice", "bob"}},
        {"", "Admin", "", "", {"ann"}},
        {"", "", "Close", "", {}},
        {"", "", "", "a", {"alice", "ann"}},
    };
    for (const Case& c : cases) {
        QComboBox* branch = Combo(1115);
        // Starts each case from the first entry, which stays selected when the case names no
        // branch. Entries read like "NY:New York Office", hence the match by prefix; an empty
        // prefix would match each of them, so it is tested for first.
        branch->setCurrentIndex(0);
        for (int i = 0; i < branch->count(); ++i)
            if (*c.branch && branch->itemText(i).startsWith(QString::fromLatin1(c.branch)))
                branch->setCurrentIndex(i);
        Combo(1052)->setCurrentText(QString::fromLatin1(c.type));
        Combo(1112)->setCurrentText(QString::fromLatin1(c.status));
        Control(1110)->setText(QString::fromLatin1(c.prefix));
        Press(Cmd::Filter);
        EXPECT_EQ(ListedLogins(), c.logins) << c.branch << "/" << c.type << "/" << c.status << "/" << c.prefix;
    }
}

TEST_F(TraderAdmin, TheStatusListOffersCloseAndOpenOnly)
{
    Open();
    const QStringList entries{"", "Close", "Open"};
    EXPECT_EQ(ComboTexts(Combo(1112)), entries);
    Select(101);
    // Loading a trader selects one of the entries and must not add to them.
    EXPECT_EQ(ComboTexts(Combo(1112)), entries);
    EXPECT_EQ(Combo(1112)->currentText(), "Open");
}

TEST_F(TraderAdmin, NotifiedTradersAndExtensionsRewriteTheirRowsAndTheShownForm)
{
    Open();
    // Bob is selected first, so one Notify has to reach both his row and the form that shows him.
    Select(102);
    itemTrader& bob = *FindTrader(102);
    CopyText(bob.note, "desk note");
    bob.Notify();
    EXPECT_EQ(Grid().GetItemText(frame->List().RowOf(102), traderlist::kNote), "desk note");
    EXPECT_EQ(Form().Shown().id, 102u);
    EXPECT_EQ(TextOf(Form().Shown().note), "desk note");

    itemTraderExt& ext = *FindTraderExt(101);
    // The agreement column belongs to the trader's row but is filled from the extension record, so
    // a notified extension has to rewrite that row too.
    ext.agreementState = 5;
    ext.Notify();
    EXPECT_EQ(Grid().GetItemText(frame->List().RowOf(101), traderlist::kAgreement), "5");

    bob.flags |= 2;
    bob.Notify();
    // A trader notified with the deleted bit leaves the list, and a lookup by id then gives -1.
    EXPECT_EQ(frame->List().RowOf(102), -1);
}

TEST_F(TraderAdmin, TheFirstSortIsDescendingAndTheIdColumnIsNeverSorted)
{
    Open();
    const auto logins = [&] {
        std::vector<std::string> shown;
        for (int row = 1; row < Grid().GetRowCount(); ++row)
            shown.push_back(Grid().GetItemText(row, traderlist::kLogon).toStdString());
        return shown;
    };
    const std::vector<std::string> descending = {"zed", "mark", "fiona", "bob", "ann", "alice"};
    Grid().SetFocusCell(1, traderlist::kLogon);
    // The first press sorts descending and turns the direction to ascending. The press without a
    // focus cell leaves the rows alone and turns it back, so the third press sorts descending
    // again. The last press of the test turns it back once more.
    Press(Cmd::Sort);
    EXPECT_EQ(logins(), descending);
    // The fixed ID column never takes the focus; a press without a focus cell (as after
    // a sort) sorts nothing but flips the direction.
    Grid().SetFocusCell(1, traderlist::kId);
    EXPECT_EQ(Grid().GetFocusCell().col, traderlist::kLogon);
    Grid().SetFocusCell(-1, -1);
    Press(Cmd::Sort);
    EXPECT_EQ(logins(), descending);
    Grid().SetFocusCell(1, traderlist::kLogon);
    Press(Cmd::Sort);
    EXPECT_EQ(logins(), descending) << "the press without a focus cell flipped the direction too";
    // The direction lives as long as the program: leave it as the program starts it.
    Grid().SetFocusCell(-1, -1);
    Press(Cmd::Sort);
}

// Refusals of Commit: the message, and nothing sent.
TEST_F(TraderAdmin, CommitRefusesWhatTheUserMayNotDo)
{
    Open();
    // A full copy, because the cases overwrite the flags and the branch of the global user record;
    // it is put back at the end.
    const itemTrader ann = CurrentTrader;
    struct Case
    {
        const char* what;
        uint32_t userFlags, userBranch;
        uint32_t trader; // 0: Clear
        std::function<void(TraderAdmin&)> edit;
        std::string message;
    };
    // Returns an edit that types the login. It keeps just the pointer, which is fine for the
    // string literals passed here.
    const auto login = [](const char* text) { return [text](TraderAdmin& t) { t.Control(1110)->setText(text); }; };
    const auto professional = [](TraderAdmin& t) { t.Box(1321)->setChecked(true); };
    const uint32_t admin = ann.flags, super = ann.flags | itemTrader::kSuperControl;
    const Case cases[] = {
        {"not an administrator", 0x11, 0, 102, login("bobby"), "No Authority!"},
        {"a new trader without Super Control", admin, 0, 0, login("newbie"), "No authority to add new trader!"},
        {"Professional for an open trader", admin, 0, 102, professional, "No Authority to turn on Feed!"},
        {"Super Control without it", admin, 0, 102, [](TraderAdmin& t) { t.Box(1483)->setChecked(true); },
         "No Authority to turn on Feed!"},
        {"a branch administrator moves a trader", admin, 1, 101,
         [](TraderAdmin& t) {
             // The branch box is disabled for a branch user, but setCurrentIndex works on a
             // disabled box as well. So Commit itself has to refuse the move and cannot rely on
             // the locked control.
             QComboBox* branch = t.Combo(1115);
             for (int i = 0; i < branch->count(); ++i)
                 if (branch->itemText(i).startsWith("LA"))
                     branch->setCurrentIndex(i);
         },
         "You don't have power to change branch, Please call your super user!"},
        {"rank 20 edits a firm-level administrator", admin, 1, 301, login("annie"),
         "You don't have power to continue this modification, Please call your super user!"},
        {"a new trader with a login in use", super, 0, 0, login("alice"),
         "This name already exist, Please use another!"},
        {"a login another trader has", super, 0, 102, login("alice"), "This name already exist, Please use another!"},
        // The server takes logins that differ only in letter case for the same one.
        {"a new trader with a login in use in other letters", super, 0, 0, login("ALICE"),
         "This name already exist, Please use another!"},
        {"a login another trader has in other letters", super, 0, 102, login("Alice"),
         "This name already exist, Please use another!"},
        {"an unlocked password box emptied", admin, 0, 102,
         [](TraderAdmin& t) {
             // An opened and emptied box is an error, while a box nobody opened means that the
             // password stays as it is and is not sent.
             t.TypePassword("x");
             QTest::keyClick(t.Control(1116), Qt::Key_Backspace);
         },
         "Please enter a password!"},
    };
    for (const Case& c : cases) {
        // Set before the trader is selected or the form cleared, because the form goes by the
        // user's rank and branch when it loads. With branch 1 an administrator ranks 0 + 20 = 20,
        // below the 100 + 20 = 120 of a firm-level one.
        CurrentTrader.flags = c.userFlags;
        CurrentTrader.branchId = c.userBranch;
        if (c.trader)
            Select(c.trader);
        else
            Press(Cmd::Clear);
        c.edit(*this);
        // Drops whatever the selection or the edit reported, so the check sees the messages of
        // Commit alone.
        notify.Clear();
        Press(Cmd::Commit);
        // Exactly one message is expected, so for a new trader with a login in use the refusal has
        // to come before the question whether to add a trader.
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.message}) << c.what;
        // Counts from Open and not from this case, so a request that slipped out in one case also
        // fails the cases after it.
        EXPECT_TRUE(SentSinceOpen().empty()) << c.what;
    }
    CurrentTrader.CopyAll(ann);
}

TEST_F(TraderAdmin, ALowerRankDoesNotSeeThePasswordBox)
{
    Open();
    // In branch 1 the user ranks 20, below the firm-level administrator 301 but above a plain
    // trader of a branch such as 101. So the password box hides for the first and comes back for
    // the second.
    CurrentTrader.branchId = 1;
    Select(301);
    // isHidden tells whether the box itself was hidden; isVisible would also be false when just a
    // parent is not on screen.
    EXPECT_TRUE(Control(1116)->isHidden());
    Select(101);
    EXPECT_FALSE(Control(1116)->isHidden());
    EXPECT_FALSE(Combo(1115)->isEnabled()) << "a branch user keeps the branch";
}

TEST_F(TraderAdmin, ANewPasswordGoesWithTheFlagWordAndClearsTheChangedBit)
{
    Open();
    Select(102);
    // The bit must be set to begin with, or its clearing below would prove nothing.
    ASSERT_TRUE(FindTrader(102)->HasChangedPassword());
    TypePassword("newpw1");
    Press(Cmd::Commit);
    const uint32_t flags = FindTrader(102)->flags & ~itemTrader::kPasswordChanged;
    // The 16-bit word says which fields follow, in the order of its bits. Compared with the other
    // requests here, 0x1 is the id, 0x2 the login, 0x4 the password, 0x10 the flag word and 0x400
    // the note. So 0x15 = 0x1 + 0x4 + 0x10 stands for id, password and flags.
    const Bytes expected =
        PacketWriter::Order(1100).U8(2).U16(0x15).U32(102).Str(Scrambled("newpw1")).U32(flags).U8(0).Done();
    EXPECT_EQ(SentSinceOpen(), std::vector<Bytes>{expected});
    EXPECT_TRUE(notify.Texts().empty());
    // The server takes it and confirms the flag word, never the password.
    ASSERT_TRUE(QTest::qWaitFor([] { return !FindTrader(102)->HasChangedPassword(); }, kTestWaitMs));
    EXPECT_EQ(Form().Shown().flags, flags);
    EXPECT_EQ(Control(1116)->text(), "********");
}

TEST_F(TraderAdmin, AnUntouchedPasswordBoxSendsNoPasswordAndSuperControlSendsTheExtension)
{
    Open();
    // Given on the client before Clear, since the seed takes the right from the administrator and
    // adding a trader is refused without it.
    CurrentTrader.SetSuperControl(true);
    Press(Cmd::Clear);
    Control(1110)->setText("newbie");
    Combo(1052)->setCurrentText("Trader");
    Combo(1112)->setCurrentText("Open");
    Combo(2146)->setCurrentText("20MinutesDelay");
    // The answer is queued before Commit, because the question is asked while the command runs.
    notify.Script({PromptAnswer::Ok});
    Press(Cmd::Commit);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"This will add a new trader?"});
    // 0x13 = 0x1 + 0x2 + 0x10 announces id, login and flags; 0x4 is missing because the password
    // box was not touched. Both requests carry id 0, as the trader has no id yet, and the 1 after
    // it in the extension is the chosen quote feed.
    const std::vector<Bytes> expected = {
        PacketWriter::Order(1100).U8(2).U16(0x13).U32(0).Str("newbie").U32(0x70081).U8(0).Done(),
        PacketWriter::Order(2033).U8(2).U8(0).U32(0xE1).U32(0).U32(1).U32(0).Str("").U8(0).Done()};
    EXPECT_EQ(SentSinceOpen(), expected);
    // The server gives it an id; the list shows it and the form stays on "New".
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->List().RowOf(7301) > 0; }, kTestWaitMs));
    EXPECT_EQ(Control<QLabel>(1111)->text(), "New");
}

// Without Super Control a right stays out of reach through a closed trader too: it would
// come along when the trader is opened again. The status itself may change.
TEST_F(TraderAdmin, AnAdministratorWithoutSuperControlGivesAClosedTraderNoRight)
{
    Open();
    Select(102);
    struct Step
    {
        const char* what;
        const char* status;
        bool professional;
        std::vector<std::string> messages;
        // The total since Open and not the count of this step: the one accepted Commit keeps it at
        // 1 for the refused steps that follow.
        size_t sent;
    };
    const std::vector<std::string> refused = {"No Authority to turn on Feed!"};
    const Step steps[] = {
        {"closing with the right", "Close", true, refused, 0},
        {"closing alone", "Close", false, {}, 1},
        {"the right for the closed trader", "Close", true, refused, 1},
        {"reopening with the right", "Open", true, refused, 1},
    };
    for (const Step& s : steps) {
        // Each step sets both controls, because a refused Commit is followed by the next step
        // without selecting the trader again.
        Combo(1112)->setCurrentText(s.status);
        Box(1321)->setChecked(s.professional);
        notify.Clear();
        Press(Cmd::Commit);
        EXPECT_EQ(notify.Texts(), s.messages) << s.what;
        EXPECT_EQ(SentSinceOpen().size(), s.sent) << s.what;
        // True for the accepted step alone. The steps after it need a trader who is really closed,
        // so the server's confirmation is awaited here.
        if (s.sent && s.messages.empty()) {
            ASSERT_TRUE(QTest::qWaitFor([] { return FindTrader(102)->GetStatusText() == std::string("Close"); }, kTestWaitMs));
        }
    }
    // The shift binds tighter than the &, so this tests bit 14, the Professional right.
    EXPECT_FALSE(FindTrader(102)->flags & 1u << 14);
}

// Bit 0x2000 of the trader block is both the route id and the second address's part:
// a changed route id carries the second address record (id and owner) behind the block.
TEST_F(TraderAdmin, AChangedRouteIdCarriesTheSecondAddressBlock)
{
    Open();
    Select(102);
    ASSERT_EQ(Form().Shown().routeId, 0u);
    Combo(2111)->setCurrentIndex(Combo(2111)->findText("2:INET"));
    Press(Cmd::Commit);
    EXPECT_TRUE(notify.Texts().empty());
    // 0x2001 = 0x2000 + 0x1: the id 102 and the route id 2. The same bit 0x2000 also announces the
    // second address, which follows with a field word of its own, 0x3, and the values 0 and 2.
    const Bytes expected =
        PacketWriter::Order(1100).U8(2).U16(0x2001).U32(102).U32(2).U16(0x3).U32(0).U32(2).U8(0).Done();
    EXPECT_EQ(SentSinceOpen(), std::vector<Bytes>{expected});
    ASSERT_TRUE(QTest::qWaitFor([] { return FindTrader(102)->routeId == 2; }, kTestWaitMs));
    EXPECT_EQ(FindTrader(102)->secondAddressId, 0u) << "an address of only its id and owner is not stored";
}

// A second branch of the same short name (as the server may hold one) does not move the
// trader shown.
TEST_F(TraderAdmin, ANoteOnlyCommitKeepsTheTradersBranchBesideASecondOfItsShortName)
{
    Open();
    itemBranch& twin = *FindOrCreateBranch(71);
    twin.CopyAll(*FindBranch(1));
    // Set after CopyAll, so the twin cannot end up with the id of the branch it was copied from.
    twin.id = 71;
    twin.Notify();
    // Selected after the twin exists, so the form has to find the trader's branch among two
    // entries that both start with NY.
    Select(101);
    EXPECT_EQ(Combo(1115)->currentText(), "NY:New York Office");
    Control<QPlainTextEdit>(1086)->setPlainText("desk moved");
    Press(Cmd::Commit);
    EXPECT_TRUE(notify.Texts().empty());
    // 0x401 = 0x400 + 0x1: just the id and the note. A branch field here would mean that the form
    // had taken the twin for a change of branch.
    const Bytes expected = PacketWriter::Order(1100).U8(2).U16(0x401).U32(101).Str("desk moved").U8(0).Done();
    EXPECT_EQ(SentSinceOpen(), std::vector<Bytes>{expected});
}

TEST_F(TraderAdmin, ASuperControlCommitOfAKnownTraderSendsItsQuoteFeed)
{
    Open();
    CurrentTrader.SetSuperControl(true);
    Select(101);
    Combo(2146)->setCurrentText("CBOE");
    Press(Cmd::Commit);
    // Choosing a quote feed also turns on the delayed quote bit, so the trader request carries the
    // flag word beside the extension with feed 2. The sum is made from the client's record, which
    // changes once the server confirms.
    const uint32_t flags = FindTrader(101)->flags | itemTrader::kDelayedQuote;
    const std::vector<Bytes> expected = {
        PacketWriter::Order(1100).U8(2).U16(0x11).U32(101).U32(flags).U8(0).Done(),
        PacketWriter::Order(2033).U8(2).U8(0).U32(0xE1).U32(101).U32(2).U32(0).Str("").U8(0).Done()};
    EXPECT_EQ(SentSinceOpen(), expected);
    ASSERT_TRUE(QTest::qWaitFor([] { return FindTraderExt(101)->quoteFeed == 2; }, kTestWaitMs));
    EXPECT_EQ(Combo(2146)->currentText(), "CBOE");
}

TEST_F(TraderAdmin, ExportsKeepTheirColumnsAndAFailedOneKeepsTheEarlierFile)
{
    Open();
    TempProgramDir dir;
    itemTrader& bob = *FindTrader(102);
    // The note holds the separators of both exports, a comma for the CSV file and a tab for the
    // text file. Either one written through as it is would shift the columns after it.
    CopyText(bob.note, "a,b\tc");
    bob.Notify();
    const int bobRow = frame->List().RowOf(102);
    ASSERT_GT(bobRow, 0);

    // Replaces the file dialog, which would otherwise wait for a user.
    Form().CsvExport().pickFile = [&] { return QString::fromStdString(dir.File("list.csv")); };
    Press(Cmd::Export);
    const std::vector<std::string> csv = Split(dir.ReadFile("list.csv"), '\n');
    ASSERT_GT(csv.size(), static_cast<size_t>(bobRow));
    // The comma in the note must not add a column, so splitting at each comma still gives the
    // column count.
    EXPECT_EQ(Split(csv[bobRow], ',').size(), static_cast<size_t>(traderlist::kCount));

    frame->pickExportFile = [&] { return QString::fromStdString(dir.File("list.txt")); };
    theApp.OnCommand(cmd::FileExport); // File > Export of the active screen
    const std::string text = dir.ReadFile("list.txt");
    const std::vector<std::string> lines = Split(text, '\n');
    ASSERT_GE(lines.size(), static_cast<size_t>(bobRow));
    EXPECT_EQ(lines[bobRow - 1], "bob\tLA\tTrader\tOpen\t\t0\t0\ta,b c\t" +
                                     Grid().GetItemText(bobRow, traderlist::kCreate).toStdString() + "\r");
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Exporting successful!"});

    notify.Clear();
    {
        // Four bytes are less than a single exported line, so the write must fail. The block ends
        // the limit before the checks, so nothing else the test program writes runs into it.
        WriteLimit limit(4);
        frame->OnFileExport();
    }
    EXPECT_EQ(notify.Headlines(), std::vector<std::string>{"Open File Error!"});
    // The earlier export has to survive byte for byte, so the file may not be emptied before the
    // new text is completely written.
    EXPECT_EQ(dir.ReadFile("list.txt"), text);
}

TEST_F(TraderAdmin, ImportNoteSendsTheGoodLinesAndNamesTheRest)
{
    Open();
    TempProgramDir dir;
    dir.WriteFile("notes.txt", "alice,first note\r\n\r\nbob," + std::string(300, 'x') + "\r\nmark,second\r\n");
    Form().pickImportFile = [&] { return QString::fromStdString(dir.File("notes.txt")); };
    Press(Cmd::ImportNote);
    // The 2 is the number of the empty line and not a count. The line end that closes the file
    // adds no further empty line, or a 5 would be listed as well.
    EXPECT_EQ(notify.Texts(),
              (std::vector<std::string>{"The trader file format is not right, please check format and try again.\n"
                                        "Skipped lines: 2",
                                        "Note for bob is too long!"}));
    // The bad lines do not hold up the good ones: mark's note goes out although bob's before it
    // was refused. The notes arrive without the "\r" of their line ends.
    const std::vector<Bytes> expected = {
        PacketWriter::Order(1100).U8(2).U16(0x401).U32(101).Str("first note").U8(0).Done(),
        PacketWriter::Order(1100).U8(2).U16(0x401).U32(201).Str("second").U8(0).Done()};
    EXPECT_EQ(SentSinceOpen(), expected);

    notify.Clear();
    Form().pickImportFile = [&] { return QString::fromStdString(dir.File("missing.txt")); };
    Press(Cmd::ImportNote);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Open File Error!\ncannot read " + dir.File("missing.txt")
                                                       + ": " + std::strerror(ENOENT)});
    EXPECT_EQ(SentSinceOpen(), expected);

    // A pipe in the file's place is refused without waiting for a writer.
    notify.Clear();
    ASSERT_EQ(::mkfifo(dir.File("pipe.txt").c_str(), 0600), 0);
    Form().pickImportFile = [&] { return QString::fromStdString(dir.File("pipe.txt")); };
    Press(Cmd::ImportNote);
    EXPECT_EQ(notify.Texts(),
              std::vector<std::string>{"Open File Error!\ncannot read " + dir.File("pipe.txt") + ": not a plain file"});
    EXPECT_EQ(SentSinceOpen(), expected);
}

// Each line of a note file that is refused says why: a line without a note, or a note
// over 255 characters, with the trader's login.
TEST_F(TraderAdmin, ImportNoteRefusesEachBadLineWithItsReason)
{
    Open();
    TempProgramDir dir;
    const std::string kFormat = "The trader file format is not right, please check format and try again.\n";
    const struct
    {
        const char* what;
        std::string file;
        std::vector<std::string> texts;
        size_t sent;
    } cases[] = {
        {"a 300-character note", "mark," + std::string(300, 'n') + "\r\n", {"Note for mark is too long!"}, 0},
        {"a 256-character note", "alice," + std::string(256, 'n') + "\n", {"Note for alice is too long!"}, 0},
        {"a 255-character note", "mark," + std::string(255, 'n') + "\n", {}, 1},
        {"no note", "mark\n", {kFormat + "Skipped lines: 1"}, 0},
        {"both, in one file", "mark\nbob," + std::string(300, 'b') + "\n",
         {kFormat + "Skipped lines: 1", "Note for bob is too long!"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.WriteFile("notes.txt", c.file);
        Form().pickImportFile = [&] { return QString::fromStdString(dir.File("notes.txt")); };
        // Requests add up over the cases, so each case is measured against the count before it;
        // here sent is the number for one case.
        const size_t before = SentSinceOpen().size();
        notify.Clear();
        Press(Cmd::ImportNote);
        EXPECT_EQ(notify.Texts(), c.texts);
        EXPECT_EQ(SentSinceOpen().size(), before + c.sent);
    }
}

TEST_F(TraderAdmin, TheRiskManagersModifyTraderListsTheAccountsTraders)
{
    Open();
    // Makes sure that the hook has been filled in, since the next line calls it directly.
    ASSERT_TRUE(GetRiskAccountScreens().listTraders);
    GetRiskAccountScreens().listTraders(1001);
    EXPECT_EQ(ListedLogins(), (std::vector<std::string>{"alice", "mark"}));
    // Row 0 is the heading, so the form has to show the first trader of the new list and not the
    // one it held before.
    EXPECT_EQ(Form().Shown().id, frame->List().IdAt(1));
}

TEST_F(TraderAdmin, TheTwoFactorHandlerWantsATrader)
{
    Open();
    Press(Cmd::Clear);
    // The button is disabled, but Press reaches the handler all the same. After Clear the form
    // shows no trader, so the handler has to answer with the message.
    Press(Cmd::TwoFactor);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Please select an account to add the function"});
}

} // namespace
} // namespace traderadmintest
