// The symbol group editor on the level-1 ticker's group section, and the settings
// dialog's OK applied to the open tickers.
#include "client/market/tickers/SymbolGroupEditor.h"
#include "client/market/tickers/SymbolGroups.h"
#include "client/market/tickers/dlgCfgL1TickerNew.h"
#include "core/DBHelper.h"
#include "tests/net/LogonFixture.h"
#include "tests/support/OtherProgramSettings.h"
#include "tests/support/RecordingUserNotify.h"
#include "ui/controls/MultiLineEdit.h"

#include <pugixml.hpp>

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;
constexpr const char* kSection = "L1TickerGroups";

class GroupEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        env.WriteSettings("", 0);
        pugi::xml_node section = DBHelper::GetInstance().FindSection(kSection);
        section.remove_children();
        for (const char* name : {"ONE", "", "one", "TWO"}) {
            pugi::xml_node group = section.append_child("Group");
            group.append_attribute("name") = name;
            group.append_child("Symbol").text() = "AAA";
        }
    }

    Lines ComboItems() const
    {
        Lines items;
        for (int i = 0; i < editor.Combo()->count(); ++i)
            items.push_back(editor.Combo()->itemText(i).toStdString());
        return items;
    }

    LogonEnvironment env;
    SymbolGroupEditor editor{kSection};
};

TEST_F(GroupEditor, ListsNamesOnceAfterABlankAndShowsTheSymbols)
{
    editor.Load("TWO");
    EXPECT_EQ(ComboItems(), (Lines{"", "ONE", "TWO"}));
    EXPECT_EQ(editor.Combo()->currentText(), "TWO");
    EXPECT_EQ(editor.Symbols()->toPlainText(), "AAA\n");
}

TEST_F(GroupEditor, SaveAddsTrimsRenamesAndRemoves)
{
    editor.Load("");
    editor.Combo()->setEditText(" NEW ");
    editor.Symbols()->setPlainText("  BBB \n\nTOOLONGSYMBOL\nCCC\n");
    editor.Save();
    EXPECT_EQ(symbolgroups::Symbols(kSection, "NEW"), (Lines{"BBB", "CCC"}));
    EXPECT_EQ(editor.Combo()->currentText(), "NEW");

    // The settings file holds it at once.
    ASSERT_EQ(DBHelper::GetInstance().Open(env.dir.Path()), 1);
    EXPECT_EQ(symbolgroups::Symbols(kSection, "NEW"), (Lines{"BBB", "CCC"}));

    editor.Load("NEW");
    editor.Combo()->setEditText("RENAMED");
    editor.Save();
    EXPECT_FALSE(symbolgroups::Symbols(kSection, "NEW"));
    EXPECT_EQ(symbolgroups::Symbols(kSection, "RENAMED"), (Lines{"BBB", "CCC"}));

    editor.Combo()->setEditText("");
    editor.Save();
    EXPECT_FALSE(symbolgroups::Symbols(kSection, "RENAMED"));
    EXPECT_EQ(editor.Combo()->currentIndex(), 0);
}

// Another program of the folder saved a group after this editor was filled: a new group
// of that name typed here is that group (the name is checked against the file as it now
// is), and the file holds it once, with the symbols typed here.
TEST_F(GroupEditor, ANewGroupNamedAsOneAnotherProgramSavedIsThatGroup)
{
    ASSERT_EQ(DBHelper::GetInstance().Open(env.dir.Path()), 1);
    editor.Load("");
    OtherProgramSettings other(env.dir.File("QelConfig.xml"));
    pugi::xml_node theirs = other.Section(kSection).append_child("Group");
    theirs.append_attribute("name") = "BANKS";
    theirs.append_child("Symbol").text() = "IBM";
    ASSERT_TRUE(other.Save());

    editor.Combo()->setEditText("BANKS");
    editor.Symbols()->setPlainText("JPM\n");
    editor.Save();
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_file(env.dir.File("QelConfig.xml").c_str()));
    Lines groups;
    for (const pugi::xml_node group : saved.document_element().child(kSection).children("Group"))
        groups.emplace_back(std::string(group.attribute("name").value()) + ":" + group.child_value("Symbol"));
    EXPECT_EQ(groups, (Lines{"TECH:MSFT", "BANKS:JPM"}));
    EXPECT_EQ(symbolgroups::Symbols(kSection, "BANKS"), (Lines{"JPM"}));
}

TEST_F(GroupEditor, TheDialogWritesOnlyChangedSettingsAndClampsTheLimits)
{
    L1TickerSettings settings = L1TickerSettings::Read();
    dlgCfgL1TickerNew dialog("ONE", settings);
    dialog.findChild<QLineEdit*>("1028")->setText("0");
    dialog.findChild<QLineEdit*>("1024")->setText("123");
    dialog.accept();
    EXPECT_EQ(dialog.Group(), "ONE");
    EXPECT_EQ(DBHelper::GetInstance().GetInt("L1TIKER", "ShareMax"), 123);
    EXPECT_EQ(DBHelper::GetInstance().GetInt("L1TIKER", "ShareMin"), 0);
    EXPECT_EQ(dialog.Result().flag, settings.flag);
}

// The share limits are read from the boxes' whole texts: thousands groups are taken, a
// text that is no whole number is refused naming its box and nothing is written, and a
// number outside 1 to 9999999 is stored as 0.
TEST_F(GroupEditor, TheShareLimitsAreTheWholeTypedNumbersOrRefusedNamingTheBox)
{
    RecordingUserNotify notify;
    const std::string from = "Share Size From must be a whole number.";
    const std::string to = "Share Size To must be a whole number.";
    const struct
    {
        const char* min;
        const char* max;
        std::string refusal; // empty: written
        int shareMin;
        int shareMax;
    } cases[] = {
        {"1,000", "5,000", "", 1000, 5000},  {" 250 ", "9,999,999", "", 250, 9999999},
        {"abc", "100", from, 7, 8},           {"12abc", "100", from, 7, 8},
        {"1.5", "100", from, 7, 8},           {"1e3", "100", from, 7, 8},
        {"1,00", "100", from, 7, 8},          {"100", "ten", to, 7, 8},
        {"100", "2 000", to, 7, 8},           {"", "99999999", "", 0, 0},
        {"-5", "10000000", "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.min) + " / " + c.max);
        DBHelper::GetInstance().SetInt("L1TIKER", "ShareMin", 7);
        DBHelper::GetInstance().SetInt("L1TIKER", "ShareMax", 8);
        dlgCfgL1TickerNew dialog("ONE", L1TickerSettings::Read());
        dialog.findChild<QLineEdit*>("1028")->setText(QString::fromLatin1(c.min));
        dialog.findChild<QLineEdit*>("1024")->setText(QString::fromLatin1(c.max));
        notify.Clear();
        dialog.accept();
        EXPECT_EQ(notify.Texts(), c.refusal.empty() ? std::vector<std::string>{} : std::vector{c.refusal});
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.refusal.empty());
        EXPECT_EQ(DBHelper::GetInstance().GetInt("L1TIKER", "ShareMin"), c.shareMin);
        EXPECT_EQ(DBHelper::GetInstance().GetInt("L1TIKER", "ShareMax"), c.shareMax);
    }
}

} // namespace
