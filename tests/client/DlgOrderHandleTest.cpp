// The order-handle settings after a logon: the boxes follow the global word, the bands
// are enabled by Price Check, OK writes only what changed, and a decided bid/ask box
// reaches every open trading frame.
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenFrame.h"
#include "client/shell/ScreenRegistry.h"
#include "client/trading/DlgOrderHandle.h"
#include "client/trading/IBidAskSwitch.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/client/SettingsDiff.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

namespace {

// A trading frame that records its bid/ask switch.
class SwitchFrame : public ScreenFrame, public IBidAskSwitch
{
public:
    SwitchFrame(const ScreenDef& def, QMdiArea* mdi) : ScreenFrame(def, mdi) {}
    // Keeps the calls in order instead of the last state, so a test can tell no call from a call
    // with false, and one call from two.
    void SetBidAskSwitch(bool on) override { switches.push_back(on); }
    std::vector<bool> switches;
};

class DlgOrderHandleTest : public SeedLogonFixture
{
protected:
    void SetUp() override
    {
        // The base sets up first; RegisterScreen then puts SwitchFrame in place of the frmTrade
        // factory and returns the earlier one, which TearDown needs.
        SeedLogonFixture::SetUp();
        m_previous = RegisterScreen<SwitchFrame>("frmTrade");
    }
    void TearDown() override
    {
        SeedLogonFixture::TearDown();
        // The earlier factory goes back after the base's teardown; otherwise later tests in the
        // same process would open SwitchFrame.
        RegisterScreen("frmTrade", m_previous);
    }

    // Runs the Order Handle command; `act` works the dialog, then OK is clicked.
    void RunCommand(std::function<void(DlgOrderHandle&)> act)
    {
        // Without this flag a command that opens no dialog would pass, as the expectations inside
        // the callback would not run.
        bool ran = false;
        WhenShown<DlgOrderHandle>([&](DlgOrderHandle& dialog) {
            ran = true;
            act(dialog);
            // OK is clicked after act in each run, so act must leave texts that OK accepts;
            // otherwise the dialog stays open and the command does not return.
            QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        });
        theApp.OnCommand(32831);
        EXPECT_TRUE(ran);
    }

    SwitchFrame* OpenTradingFrame()
    {
        // The cast gives null for a frame that is not a SwitchFrame, so the caller checks the
        // result before using it.
        return dynamic_cast<SwitchFrame*>(theApp.OpenScreen(*FindScreenByClass("frmTrade")));
    }

    std::string SettingsFile() const { return dir.ReadFile("QelConfig.xml"); }

    ScreenFactory m_previous;
};

QCheckBox* Box(DlgOrderHandle& dialog, const char* id)
{
    return dialog.findChild<QCheckBox*>(QString::fromLatin1(id));
}

// A click on the box's indicator.
void Click(QCheckBox* box)
{
    // Six pixels in from the left and half way down lies on the indicator; the default, the centre
    // of the widget, can miss the part that reacts when the box is wider than its label.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

TEST_F(DlgOrderHandleTest, TheBoxesShowTheWordAndTheBandsFollowPriceCheck)
{
    LogOn("alice", "alice1");
    ClientConfig& config = GetClientConfig();
    // 0x020 is the bid/ask bit. It is set here, yet the bid/ask box comes up undecided further
    // down.
    config.defOrderFlags = 0x001 | 0x008 | 0x020 | 0x400;
    config.defOrderPcent = 1.5;
    config.defOrderDollar = -1;
    RunCommand([](DlgOrderHandle& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Order Handle Control");
        EXPECT_TRUE(Box(dialog, "1251")->isChecked());
        EXPECT_FALSE(Box(dialog, "1247")->isChecked());
        EXPECT_TRUE(Box(dialog, "1080")->isChecked());
        EXPECT_TRUE(Box(dialog, "1388")->isChecked());
        EXPECT_EQ(dialog.bidAskBox->checkState(), Qt::PartiallyChecked); // never preset by the command
        EXPECT_EQ(dialog.percentEdit->text(), "1.5");
        EXPECT_EQ(dialog.dollarEdit->text(), "-1");
        EXPECT_FALSE(dialog.percentEdit->isEnabled());
        Click(dialog.priceCheckBox);
        EXPECT_TRUE(dialog.percentEdit->isEnabled());
        EXPECT_TRUE(dialog.dollarEdit->isEnabled());
        // A second click switches Price Check off again: the edits follow each click, not just the
        // state at opening.
        Click(dialog.priceCheckBox);
        EXPECT_FALSE(dialog.dollarEdit->isEnabled());
    });
    const std::string log = ActionLogText();
    EXPECT_NE(log.find("Open order handle config.."), std::string::npos);
    EXPECT_NE(log.find("Close order handle config.."), std::string::npos);
}

TEST_F(DlgOrderHandleTest, OkWritesOnlyWhatChanged)
{
    LogOn("alice", "alice1");
    ClientConfig& config = GetClientConfig();
    struct Case
    {
        const char* what;
        std::function<void(DlgOrderHandle&)> act;
        // The keys expected to differ in the file, as node/key; an empty set means that OK left
        // the file alone.
        std::set<std::string> written;
        int32_t flags;
        double pcent, dollar;
    };
    // The configuration differs from the file, so a write shows.
    const Case cases[] = {
        {"unchanged", [](DlgOrderHandle&) {}, {}, 0x005, 2, 0.25},
        {"a flag", [](DlgOrderHandle& d) { Click(Box(d, "1288")); },
         {"DEFORDFLG/Global"}, 0x205, 2, 0.25},
        {"percent band, also with Price Check off", [](DlgOrderHandle& d) { d.percentEdit->setText("3.75"); },
         {"DEFORDPRG/Pcent"}, 0x005, 3.75, 0.25},
        {"dollar band", [](DlgOrderHandle& d) { d.dollarEdit->setText("0.5"); }, {"DEFORDPRG/Dollar"}, 0x005, 2, 0.5},
        {"an empty band reads 0", [](DlgOrderHandle& d) { d.percentEdit->setText(""); }, {"DEFORDPRG/Pcent"}, 0x005, 0,
         0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The three values are reset in memory for each row, while the file keeps what earlier
        // rows wrote. In the unchanged row memory and file disagree and still nothing is written:
        // OK compares with the configuration, not with the file.
        config.defOrderFlags = 0x005;
        config.defOrderPcent = 2;
        config.defOrderDollar = 0.25;
        const std::string before = SettingsFile();
        RunCommand(c.act);
        EXPECT_EQ(ChangedSettings(before, SettingsFile()), c.written);
        EXPECT_EQ(config.defOrderFlags, c.flags);
        EXPECT_EQ(config.defOrderPcent, c.pcent);
        EXPECT_EQ(config.defOrderDollar, c.dollar);
    }
    // 517 is 0x205, the 0x005 each row starts from plus the 0x200 of box 1288. The later rows
    // leave the flags alone, so the value is still there.
    EXPECT_EQ(Setting("DEFORDFLG", "Global"), "517");
    // The last row to write this key was the empty band, after the 3.75 of an earlier one.
    EXPECT_EQ(Setting("DEFORDPRG", "Pcent"), "0");
    EXPECT_EQ(Setting("DEFORDPRG", "Dollar"), "0.5");
}

// A band is its box's whole text: grouped thousands are read whole and shown again as
// stored; a text that is no number is refused naming its box, the dialog stays open and
// nothing is stored.
TEST_F(DlgOrderHandleTest, ABandIsReadWholeOrRefusedNamingItsBox)
{
    LogOn("alice", "alice1");
    ClientConfig& config = GetClientConfig();
    const std::string percentRefusal = "Price Check % must be empty or a number.";
    const std::string dollarRefusal = "Price Check $ must be empty or a number.";
    // A text past any length a box would cut it at.
    const std::string longTail = "1.5" + std::string(100, ' ') + "x";
    const struct
    {
        const char* percent;
        const char* dollar;
        std::string refusal; // empty: stored
        // For a refused row these are the starting values 2 and 0.25: both bands stay, even if
        // only one text was bad.
        double storedPercent, storedDollar;
        const char* shownPercent;
        const char* shownDollar;
    } cases[] = {
        {"12abc", "1,000", percentRefusal, 2, 0.25, "2", "0.25"},
        {"0,5", "1", percentRefusal, 2, 0.25, "2", "0.25"},
        {"1", "1e3", dollarRefusal, 2, 0.25, "2", "0.25"},
        {"1", "12abc", dollarRefusal, 2, 0.25, "2", "0.25"},
        {longTail.c_str(), "1", percentRefusal, 2, 0.25, "2", "0.25"},
        {"nan", "1", percentRefusal, 2, 0.25, "2", "0.25"},
        {"1", "\u00a01", dollarRefusal, 2, 0.25, "2", "0.25"},
        {"1.5", "1,000", "", 1.5, 1000, "1.5", "1000"},
        {"0.125", "-1", "", 0.125, -1, "0.125", "-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.percent) + " / " + c.dollar);
        config.defOrderPcent = 2;
        config.defOrderDollar = 0.25;
        const std::string before = SettingsFile();
        notify.Clear();
        bool open = false;
        WhenShown<DlgOrderHandle>([&](DlgOrderHandle& dialog) {
            dialog.percentEdit->setText(QString::fromLatin1(c.percent));
            // Read as UTF-8 because one row starts with a no-break space, which takes two bytes
            // there; the percent texts are plain ASCII.
            dialog.dollarEdit->setText(QString::fromUtf8(c.dollar));
            QTest::mouseClick(dialog.okButton, Qt::LeftButton);
            // A dialog still visible after OK has refused the text; Cancel then closes it, as the
            // command would otherwise not return.
            open = dialog.isVisible();
            if (open)
                QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
        });
        theApp.OnCommand(32831);
        EXPECT_EQ(open, !c.refusal.empty());
        EXPECT_EQ(notify.Texts(), c.refusal.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.refusal});
        EXPECT_EQ(config.defOrderPcent, c.storedPercent);
        EXPECT_EQ(config.defOrderDollar, c.storedDollar);
        if (!c.refusal.empty()) {
            EXPECT_EQ(SettingsFile(), before);
        }
        // Opened again, the boxes show what was stored.
        RunCommand([&](DlgOrderHandle& dialog) {
            // What comes back is the number and not the typed text: 1,000 in the dollar box is
            // shown again as 1000.
            EXPECT_EQ(dialog.percentEdit->text(), c.shownPercent);
            EXPECT_EQ(dialog.dollarEdit->text(), c.shownDollar);
        });
    }
    // The last row stored 0.125 and -1, so a band may go below zero.
    EXPECT_EQ(Setting("DEFORDPRG", "Pcent"), "0.125");
    EXPECT_EQ(Setting("DEFORDPRG", "Dollar"), "-1");
}

TEST_F(DlgOrderHandleTest, ADecidedBidAskBoxReachesEveryTradingFrameAndAnUndecidedOneKeepsTheBit)
{
    LogOn("alice", "alice1");
    SwitchFrame* first = OpenTradingFrame();
    SwitchFrame* second = OpenTradingFrame();
    ASSERT_TRUE(first && second);
    ClientConfig& config = GetClientConfig();
    config.defOrderFlags = 0x020;

    RunCommand([](DlgOrderHandle&) {}); // left undecided
    EXPECT_EQ(config.defOrderFlags, 0x020);
    EXPECT_TRUE(first->switches.empty());

    RunCommand([](DlgOrderHandle& d) { d.bidAskBox->setCheckState(Qt::Unchecked); });
    EXPECT_EQ(config.defOrderFlags, 0);
    EXPECT_EQ(Setting("DEFORDFLG", "Global"), "0");
    EXPECT_EQ(first->switches, std::vector<bool>{false});
    EXPECT_EQ(second->switches, std::vector<bool>{false});

    RunCommand([](DlgOrderHandle& d) { d.bidAskBox->setCheckState(Qt::Checked); });
    EXPECT_EQ(config.defOrderFlags, 0x020);
    EXPECT_EQ(Setting("DEFORDFLG", "Global"), "32");
    // The lists grow over the runs: nothing from the undecided one, false from the second and true
    // from the third, with one call per frame each time.
    EXPECT_EQ(first->switches, (std::vector<bool>{false, true}));
    EXPECT_EQ(second->switches, (std::vector<bool>{false, true}));
}

TEST_F(DlgOrderHandleTest, CancelChangesNothing)
{
    LogOn("alice", "alice1");
    GetClientConfig().defOrderFlags = 0x001;
    const std::string before = SettingsFile();
    WhenShown<DlgOrderHandle>([](DlgOrderHandle& dialog) {
        // Both a plain box and the bid/ask box are changed, so either one leaking into the flags
        // would show as a value other than 0x001.
        Click(Box(dialog, "1247"));
        dialog.bidAskBox->setCheckState(Qt::Checked);
        QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
    });
    theApp.OnCommand(32831);
    EXPECT_EQ(SettingsFile(), before);
    EXPECT_EQ(GetClientConfig().defOrderFlags, 0x001);
}

} // namespace
