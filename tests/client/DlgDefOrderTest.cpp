// The default-order settings after a logon against the test servers: the user's links
// in the account boxes, route lists from the regular or the CFD table, and exactly the
// keys the Default Order command writes.
#include "client/trading/DlgDefOrder.h"
#include "core/DefOrderCfg.h"
#include "records/itemAccount.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/client/SettingsDiff.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A group's controls as the user sees them.
struct ShownGroup
{
    // The order of these fields is the order in which ShownOf fills them and operator<< prints
    // them, so the three change together; the defaulted comparison takes in each field.
    QString shares, account, route, subRoute, type, timeForce, strategy;
    bool operator==(const ShownGroup&) const = default;
};

ShownGroup ShownOf(DlgDefOrder::Group& g)
{
    return {g.shares->text(),          g.account->currentText(),   g.route->currentText(),
            g.subRoute->currentText(), g.type->currentText(),      g.timeForce->currentText(),
            g.strategy->currentText()};
}

// Lets a failed EXPECT_EQ on two groups print their texts, such as
// 200|ALC02|INET|POST|LIMIT|DAY|NONE; without it GoogleTest would show raw bytes.
std::ostream& operator<<(std::ostream& out, const ShownGroup& s)
{
    return out << s.shares.toStdString() << "|" << s.account.toStdString() << "|" << s.route.toStdString() << "|"
               << s.subRoute.toStdString() << "|" << s.type.toStdString() << "|" << s.timeForce.toStdString()
               << "|" << s.strategy.toStdString();
}

// Picks an entry as the user does, so the dialog hears of it.
void Pick(QComboBox* box, const QString& text)
{
    const int row = box->findText(text);
    // The assertion leaves only this helper, not the test that called it, so a missing entry fails
    // the test while its later steps still run on the old choice.
    ASSERT_GE(row, 0) << text.toStdString();
    // setCurrentIndex does not emit activated, which Qt keeps for the user's own choice, so the
    // signal is sent by hand once the row is current.
    box->setCurrentIndex(row);
    Q_EMIT box->activated(row);
}

// The text runs shares, route, strategy, time in force, account id, sub-route, type:
// "200,INET,NONE,DAY,1002,POST,LIMIT" comes up in the dialog as 200 shares for ALC02 on INET with
// sub-route POST.
DefOrderCfg Record(const char* text)
{
    DefOrderCfg record;
    record.FromString(text);
    return record;
}

class DlgDefOrderTest : public SeedLogonFixture
{
protected:
    void TearDown() override
    {
        // The local-mode test sets this global to 1; it goes back to 0 here so that a later test
        // does not inherit it, even after a failed assertion.
        g_AcctTraderOrder = 0;
        SeedLogonFixture::TearDown();
    }

    // Sets the global defaults the command passes in.
    static void SetGlobals(const char* listed, const char* otc, const char* option, int32_t flags)
    {
        ClientConfig& config = GetClientConfig();
        config.defOrderListed = Record(listed);
        config.defOrderOther = Record(otc);
        config.defOrderOption = Record(option);
        config.defOrderFlags = flags;
    }

    std::string SettingsFile() const { return dir.ReadFile("QelConfig.xml"); }
};

// A default share count is the box's whole text: OK refuses any other text, says so and
// keeps the dialog open; a grouped count is taken whole.
TEST_F(DlgDefOrderTest, OkTakesTheShareBoxWholeOrNotAtAll)
{
    LogOn("alice", "alice1");
    SetGlobals("100,ARCA,NONE,DAY,1001, ,LIMIT", "200,INET,NONE,DAY,1002,POST,LIMIT", "5,OPT,X,GTC,-1,,LIMIT", 0x011);
    std::vector<std::string> refusals;
    // The callback has to be registered before the command is sent, because OnCommand returns only
    // after the dialog has closed.
    WhenShown<DlgDefOrder>([&](DlgDefOrder& dialog) {
        // Group 1 is the listed record, written to DEFORDN, and group 0 the other one, written to
        // DEFORDQ.
        DlgDefOrder::Group& listed = dialog.GetGroup(1);
        // Each text would get through a looser reading: trailing letters, an exponent, a space as
        // separator, a sign, and a number beyond 32 bits.
        for (const char* typed : {"12abc", "1e3", "2 000", "-5", "99999999999"}) {
            notify.Clear();
            listed.shares->setText(QString::fromLatin1(typed));
            QTest::mouseClick(dialog.okButton, Qt::LeftButton);
            EXPECT_TRUE(dialog.isVisible()) << typed;
            // A click without a message adds an empty string, which fails the comparison below
            // instead of calling back() on an empty vector.
            refusals.push_back(notify.Texts().empty() ? std::string() : notify.Texts().back());
        }
        // The accepted count also closes the dialog; without it the command would not return.
        listed.shares->setText(QStringLiteral("1,000"));
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    });
    theApp.OnCommand(32820);
    EXPECT_EQ(refusals, std::vector<std::string>(5, "Shares must be a whole number."));
    // The grouping comma is gone from the stored count, as a comma separates the record's fields.
    EXPECT_EQ(Setting("DEFORDN", "Global"), "1000,ARCA,NONE,DAY,1001, ,LIMIT");
}

TEST_F(DlgDefOrderTest, OkWritesTheFourGlobalKeysAndTheConfigurationTakesThem)
{
    LogOn("alice", "alice1");
    // The listed record has shares -1, an unknown route and empty fields, so the dialog has to
    // fall back on values of its own; the second record is complete and must come up unchanged.
    SetGlobals("-1,ZZZ,,,1001,,", "200,INET,NONE,DAY,1002,POST,LIMIT", "5,OPT,X,GTC,-1,,LIMIT", 0x011);
    const std::string before = SettingsFile();
    bool ran = false;
    WhenShown<DlgDefOrder>([&](DlgDefOrder& dialog) {
        ran = true;
        EXPECT_EQ(dialog.windowTitle(), "Global Default Order Configure");
        EXPECT_TRUE(dialog.useGlobalBox->isHidden());
        DlgDefOrder::Group& otc = dialog.GetGroup(0);
        DlgDefOrder::Group& listed = dialog.GetGroup(1);
        EXPECT_EQ(otc.box->objectName(), "1689");
        EXPECT_EQ(ComboTexts(otc.account), (QStringList{"ALC01", "ALC02", "ALC03"}));
        EXPECT_EQ(ComboTexts(listed.account), (QStringList{"ALC01", "ALC02", "ALC03"}));
        EXPECT_EQ(ComboTexts(otc.route), (QStringList{"ARCA", "INET"}));
        EXPECT_EQ(ShownOf(otc), (ShownGroup{"200", "ALC02", "INET", "POST", "LIMIT", "DAY", "NONE"}));
        // Shares -1 shows 0; a route the table does not list shows its first route.
        EXPECT_EQ(ShownOf(listed), (ShownGroup{"0", "ALC01", "ARCA", " ", "LIMIT", "DAY", "NONE"}));
        // The route's order types in the table's key order.
        EXPECT_EQ(ComboTexts(listed.type),
                  (QStringList{"LIMIT", "MARKET", "RANGE", "STOP", "STOP LIMIT", "TRAILING($)", "TRAILING(%)"}));
        EXPECT_EQ(ComboTexts(listed.timeForce), (QStringList{"DAY", "IOC"}));

        listed.shares->setText("400");
        Pick(listed.type, "MARKET");
        // MARKET allows fewer times in force than LIMIT, so the choice of type must refill this
        // box: DAY and IOC shrink to DAY.
        EXPECT_EQ(ComboTexts(listed.timeForce), (QStringList{"DAY"}));
        Pick(otc.account, "ALC03"); // a new account fills the routes afresh
        // The share count survives the change of account, while INET and POST give way to the
        // first route and its blank sub-route.
        EXPECT_EQ(ShownOf(otc), (ShownGroup{"200", "ALC03", "ARCA", " ", "LIMIT", "DAY", "NONE"}));
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    });
    theApp.OnCommand(32820);
    ASSERT_TRUE(ran);

    EXPECT_EQ(ChangedSettings(before, SettingsFile()),
              (std::set<std::string>{"DEFORDN/Global", "DEFORDQ/Global", "DEFORDO/Global", "DEFORDFLG/Global"}));
    // OK stores what the boxes show: the unknown ZZZ has become ARCA, and the empty strategy and
    // time in force have become NONE and DAY.
    EXPECT_EQ(Setting("DEFORDN", "Global"), "400,ARCA,NONE,DAY,1001, ,MARKET");
    EXPECT_EQ(Setting("DEFORDQ", "Global"), "200,ARCA,NONE,DAY,1003, ,LIMIT");
    EXPECT_EQ(Setting("DEFORDO", "Global"), "5,OPT,X,GTC,-1,,LIMIT"); // carried through unchanged
    EXPECT_EQ(Setting("DEFORDFLG", "Global"), "17");                 // global mode keeps 0x010
    const ClientConfig& config = GetClientConfig();
    EXPECT_EQ(config.defOrderListed.ToString(), "400,ARCA,NONE,DAY,1001, ,MARKET");
    EXPECT_EQ(config.defOrderOther.GetAccountId(), 1003);
    EXPECT_EQ(config.defOrderFlags, 0x011);
    const std::string log = ActionLogText();
    EXPECT_NE(log.find("Open default order config.."), std::string::npos);
    EXPECT_NE(log.find("Close default order config.."), std::string::npos);
}

TEST_F(DlgDefOrderTest, CancelWritesNothing)
{
    LogOn("alice", "alice1");
    SetGlobals("100,ARCA,NONE,DAY,1001,,LIMIT", "100,ARCA,NONE,DAY,1001,,LIMIT", "", 0);
    const std::string before = SettingsFile();
    WhenShown<DlgDefOrder>([](DlgDefOrder& dialog) {
        dialog.GetGroup(0).shares->setText("999");
        QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
    });
    theApp.OnCommand(32820);
    EXPECT_EQ(SettingsFile(), before);
    EXPECT_EQ(GetClientConfig().defOrderOther.GetShares(), 100);
    EXPECT_NE(ActionLogText().find("Close default order config.."), std::string::npos);
}

TEST_F(DlgDefOrderTest, RouteListsFollowTheAccountsRouteTable)
{
    LogOn("alice", "alice1");
    FindAccount(1002)->main.flags |= 1u << 5; // ALC02 becomes a CFD account
    SetGlobals("", "100,ARCA,NONE,DAY,1001,,LIMIT", "", 0);
    DlgDefOrder dialog;
    dialog.globalMode = 1;
    const ClientConfig& config = GetClientConfig();
    // OnInitDialog fills the boxes from the records and the mode, so both have to be set before it
    // is called.
    dialog.SetDefaults(config.defOrderListed, config.defOrderOther, config.defOrderOption, 0);
    dialog.OnInitDialog();
    DlgDefOrder::Group& otc = dialog.GetGroup(0);
    EXPECT_EQ(ComboTexts(otc.route), (QStringList{"ARCA", "INET"}));
    Pick(otc.account, "ALC02");
    EXPECT_EQ(ComboTexts(otc.route), (QStringList{"CFD"}));
    EXPECT_EQ(ComboTexts(otc.type), (QStringList{"LIMIT", "MARKET"}));
    Pick(otc.account, "ALC01");
    EXPECT_EQ(ComboTexts(otc.route), (QStringList{"ARCA", "INET"}));
    Pick(otc.route, "INET");
    EXPECT_EQ(ComboTexts(otc.subRoute), (QStringList{"POST"}));
    EXPECT_EQ(otc.type->currentText(), "LIMIT");
    // Clears the bit again, so that ALC02 does not stay a CFD account after the test.
    FindAccount(1002)->main.flags &= ~(1u << 5);
}

TEST_F(DlgDefOrderTest, WithoutLinkedAccountsTheCfdTableFillsTheRoutesAndOkStoresNoAccount)
{
    LogOn("alice", "alice1");
    // With no links the account boxes stay empty, so there is no account to choose a route table
    // by.
    DeleteAllAcctLinks();
    DlgDefOrder dialog;
    dialog.SetDefaults(Record("100,ARCA,NONE,DAY,1001,,LIMIT"), Record("100,ARCA,NONE,DAY,1002,,LIMIT"), DefOrderCfg(), 0);
    dialog.OnInitDialog();
    for (int g = 0; g < 2; ++g) {
        EXPECT_EQ(dialog.GetGroup(g).account->count(), 0);
        EXPECT_EQ(ComboTexts(dialog.GetGroup(g).route), (QStringList{"CFD"}));
    }
    dialog.OnOK();
    DefOrderCfg listed, otc, option;
    int32_t flags = -1;
    dialog.GetDefaults(listed, otc, option, flags);
    // Account 1001 becomes -1 and the route ARCA becomes CFD, the only one on offer; the 100
    // shares stay.
    EXPECT_EQ(listed.ToString(), "100,CFD,NONE,DAY,-1, ,LIMIT");
    EXPECT_EQ(otc.GetAccountId(), -1);
    EXPECT_EQ(flags, 0);
}

TEST_F(DlgDefOrderTest, LocalModeShowsUseGlobalDefaultAndOkTakesItsBit)
{
    LogOn("alice", "alice1");
    for (int order : {0, 1}) {
        SCOPED_TRACE(order);
        g_AcctTraderOrder = order;
        DlgDefOrder dialog;
        // 0x30 holds 0x10, which the use-global box shows, and 0x20, which must pass through: with
        // the box cleared, 0x30 becomes 0x20.
        dialog.SetDefaults(Record("10,ARCA,NONE,IOC,1002,,LIMIT"), Record("20,ARCA,NONE,DAY,1003,,MARKET"),
                           Record("1,O,,,-1,,"), 0x30);
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.windowTitle(), "Local Default Order Configure");
        EXPECT_FALSE(dialog.useGlobalBox->isHidden());
        EXPECT_TRUE(dialog.useGlobalBox->isChecked());
        EXPECT_EQ(dialog.GetGroup(1).account->currentText(), "ALC02");
        EXPECT_EQ(dialog.GetGroup(0).account->currentText(), "ALC03");
        dialog.useGlobalBox->setChecked(false);
        dialog.OnOK();
        DefOrderCfg listed, otc, option;
        int32_t flags = 0;
        dialog.GetDefaults(listed, otc, option, flags);
        EXPECT_EQ(flags, 0x20);
        EXPECT_EQ(listed.ToString(), "10,ARCA,NONE,IOC,1002, ,LIMIT");
        EXPECT_EQ(otc.ToString(), "20,ARCA,NONE,DAY,1003, ,MARKET");
        // The option record comes back with its empty fields still empty, where the other two
        // gained a blank sub-route.
        EXPECT_EQ(option.ToString(), "1,O,,,-1,,");
    }
}

TEST_F(DlgDefOrderTest, AWriteToAKeyTheFileLacksLeavesOneLogLine)
{
    // The pair replaces text in the settings file for this logon: the Global node under DEFORDO
    // goes, which leaves the option record with nowhere to be written.
    LogOn("alice", "alice1", {{"<DEFORDO>\n        <Global></Global>", "<DEFORDO>"}});
    // Both runs attempt the write, so a message logged per attempt would show up twice.
    for (int run = 0; run < 2; ++run) {
        WhenShown<DlgDefOrder>([](DlgDefOrder& dialog) { QTest::mouseClick(dialog.okButton, Qt::LeftButton); });
        theApp.OnCommand(32820);
    }
    const std::string log = ActionLogText();
    const std::string line = "QelConfig.xml has no DEFORDO/Global; the value is not saved";
    const size_t first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    // Searching on from one past the first hit finds any second copy of the line.
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
}

} // namespace
