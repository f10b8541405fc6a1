// The market-minder settings dialog over a fixture column layout: the list buttons, the
// checks of OK, the layout changed in place and the keys of MarketWatchs it writes.
#include "client/market/minder/dlgMKTMinderCfg.h"
#include "core/ColumnsHelper.h"
#include "core/DBHelper.h"
#include "core/Globalization.h"
#include "tests/client/SettingsDiff.h"
#include "tests/net/LogonFixture.h"
#include "tests/support/RecordingUserNotify.h"
#include "tests/support/TextBytes.h"
#include "ui/controls/CColorPickStatic.h"
#include "ui/controls/CFontPickStatic.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

using Lines = std::vector<std::string>;
using Indexes = std::map<std::string, int>;

// Runs the settings dialog against a five-column layout and checks three outputs: the two lists,
// the column positions and the stored settings. Define and Fields give the tests the same start,
// while Items and IndexesOf turn lists and layout into values that compare in one step. Edits stay
// inside the dialog until OK; then the layout passed to the constructor is changed and the keys
// are written. The fixture members supply the configuration file and collect the messages shown to
// the user.
class MKTMinderDialog : public ::testing::Test
{
protected:
    // " " and Symbol are fixed; Bid and Ask hidden.
    void Define(ColumnsHelper& columns) const
    {
        // The third value is the grid position, with -1 for a hidden column; the last is 1 for the
        // two columns that cannot be removed.
        columns.AddColumn({" ", "", 0, 20, 1});
        columns.AddColumn({"Symbol", "symbol", 1, 50, 1});
        columns.AddColumn({"Last", "last", 2, 50, 0});
        columns.AddColumn({"Bid", "bid", -1, 50, 0});
        columns.AddColumn({"Ask", "ask", -1, 50, 0});
    }

    static MKTMinderSettings Fields()
    {
        MKTMinderSettings s;
        // Each colour differs from the others, so two fields swapped on the way through the dialog
        // would show.
        s.background = RGB(1, 1, 1);
        s.symbol = RGB(2, 2, 2);
        s.up = RGB(3, 3, 3);
        s.down = RGB(4, 4, 4);
        s.fontColour = RGB(5, 5, 5);
        // 0x13 is 0x10 | 0x02 | 0x01: the two check boxes account for the low bits, and 0x10 must
        // survive OK.
        s.flag = 0x13;
        s.font = "Arial,-10,0,700,0,0,1240048";
        return s;
    }

    static Lines Items(const QListWidget* list)
    {
        Lines items;
        for (int i = 0; i < list->count(); ++i)
            items.push_back(list->item(i)->text().toStdString());
        return items;
    }

    static Indexes IndexesOf(const ColumnsHelper& columns)
    {
        Indexes indexes;
        // Looked up by column name, not by displayed title, so the same map serves the test with a
        // language file.
        for (const char* name : {" ", "Symbol", "Last", "Bid", "Ask"})
            indexes[name] = columns.GetColumnIndex(name);
        return indexes;
    }

    // 1579 lists the hidden columns and 1581 the shown ones; buttons 1542 and 1543 move a field
    // between them, 1582 and 1583 move it up and down.
    static QListWidget* Remain(const QDialog& d) { return d.findChild<QListWidget*>("1579"); }
    static QListWidget* Using(const QDialog& d) { return d.findChild<QListWidget*>("1581"); }
    static void Press(const QDialog& d, const char* id) { d.findChild<QPushButton*>(id)->click(); }
    static void Select(QListWidget* list, const char* text)
    {
        // value(0) gives null when no item has the text, where indexing an empty list would be
        // invalid.
        list->setCurrentItem(list->findItems(text, Qt::MatchExactly).value(0));
    }

    std::string File() const { return env.dir.ReadFile("QelConfig.xml"); }

    LogonEnvironment env;
    RecordingUserNotify notify;
};

TEST_F(MKTMinderDialog, ListsTheColumnsByGridOrderAndMovesThem)
{
    ColumnsHelper columns;
    Define(columns);
    dlgMKTMinderCfg dialog(columns, Fields());
    EXPECT_EQ(Items(Using(dialog)), (Lines{"Symbol", "Last"}));
    EXPECT_EQ(Items(Remain(dialog)), (Lines{"Bid", "Ask"}));

    // Nothing selected.
    Press(dialog, "1542");
    Press(dialog, "1582");
    EXPECT_EQ(notify.Texts(), (Lines{"Please select a field first!", "Please select a field first!"}));

    Select(Remain(dialog), "Ask");
    Press(dialog, "1542");
    EXPECT_EQ(Items(Using(dialog)), (Lines{"Symbol", "Last", "Ask"}));
    // The added field becomes the current one, which is why the next press can move it up without
    // a Select.
    EXPECT_EQ(Using(dialog)->currentItem()->text(), "Ask");
    Press(dialog, "1582"); // up
    EXPECT_EQ(Items(Using(dialog)), (Lines{"Symbol", "Ask", "Last"}));
    Select(Using(dialog), "Last");
    Press(dialog, "1583"); // down at the end: nothing
    EXPECT_EQ(Items(Using(dialog)), (Lines{"Symbol", "Ask", "Last"}));
    Press(dialog, "1543");
    // A removed field goes to the end of the remaining list, not back to its place in the layout,
    // and becomes current there.
    EXPECT_EQ(Items(Remain(dialog)), (Lines{"Bid", "Last"}));
    EXPECT_EQ(Remain(dialog)->currentItem()->text(), "Last");

    // A fixed column stays, named in the message.
    notify.Clear();
    Select(Using(dialog), "Symbol");
    Press(dialog, "1543");
    EXPECT_EQ(notify.Texts(), (Lines{"The column \"Symbol\" cannot be removed."}));
    EXPECT_EQ(Items(Using(dialog)), (Lines{"Symbol", "Ask"}));
}

// The grid's blank first column is not listed: nothing can move it, and OK keeps it at
// position 0 before the listed fields. Cancel changes nothing.
TEST_F(MKTMinderDialog, TheBlankColumnIsNotListedAndStaysFirstAndCancelChangesNothing)
{
    ColumnsHelper columns;
    Define(columns);
    // Both snapshots are taken before the dialog exists, so changes made by opening it would also
    // be noticed.
    const Indexes before = IndexesOf(columns);
    const std::string file = File();
    {
        dlgMKTMinderCfg dialog(columns, Fields());
        EXPECT_TRUE(Using(dialog)->findItems(" ", Qt::MatchExactly).isEmpty());
        Select(Using(dialog), "Last");
        // Being fixed protects Symbol from removal only; another field may still move ahead of it.
        Press(dialog, "1582"); // up: first
        EXPECT_EQ(Items(Using(dialog)), (Lines{"Last", "Symbol"}));
        Press(dialog, "2");
        EXPECT_EQ(IndexesOf(columns), before);
        EXPECT_EQ(File(), file);
    }
    dlgMKTMinderCfg dialog(columns, Fields());
    // The cancelled move is gone, so the second dialog starts from Symbol, Last again and the move
    // has to be repeated.
    Select(Using(dialog), "Last");
    Press(dialog, "1582");
    Press(dialog, "1");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(notify.Texts().empty());
    // Positions are the list index plus one, because the unlisted blank column holds 0: Last is
    // first in the list and gets 1.
    EXPECT_EQ(IndexesOf(columns), (Indexes{{" ", 0}, {"Last", 1}, {"Symbol", 2}, {"Bid", -1}, {"Ask", -1}}));
}

TEST_F(MKTMinderDialog, OkSetsThePositionsAndWritesTheSharedKeys)
{
    ColumnsHelper columns;
    Define(columns);
    const std::string file = File();
    dlgMKTMinderCfg dialog(columns, Fields());
    dialog.SetName("Tech list");
    dialog.SetWindowNumber(3);
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("1294")->isChecked());
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("1295")->isChecked());
    dialog.findChild<QCheckBox*>("1294")->setChecked(false);
    dialog.findChild<QCheckBox*>("1295")->setChecked(false);
    dialog.findChild<CColorPickStatic*>("1298")->SetColor(RGB(0, 200, 0));
    dialog.findChild<QLineEdit*>("1953")->setText("Renamed");
    // The list goes from Symbol, Last to Symbol, Last, Bid and then Symbol, Bid, so Bid ends at
    // position 2 and Last becomes hidden with -1.
    Select(Remain(dialog), "Bid");
    Press(dialog, "1542");
    Select(Using(dialog), "Last");
    Press(dialog, "1543");
    Press(dialog, "1");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(IndexesOf(columns), (Indexes{{" ", 0}, {"Symbol", 1}, {"Bid", 2}, {"Last", -1}, {"Ask", -1}}));
    EXPECT_EQ(dialog.GetName(), "Renamed");
    EXPECT_EQ(dialog.WindowNumber(), 3);
    // Unticking both boxes takes 0x01 and 0x02 out of 0x13 and leaves 0x10.
    EXPECT_EQ(dialog.Result().flag, 0x10);
    EXPECT_EQ(dialog.Result().up, RGB(0, 200, 0));
    // OK writes the whole set of seven keys, including colours not edited here, since the values
    // from Fields differ from the file. The name and window number are not among them.
    EXPECT_EQ(ChangedSettings(file, File()),
              (std::set<std::string>{"MarketWatchs/ColBKGD", "MarketWatchs/ColSym", "MarketWatchs/ColUP",
                                     "MarketWatchs/ColDown", "MarketWatchs/ColFont", "MarketWatchs/Flag",
                                     "MarketWatchs/Font"}));
    // Read back through the settings' own reader, so the written form and the parsing are checked
    // together.
    const MKTMinderSettings stored = MKTMinderSettings::Read();
    EXPECT_EQ(stored.flag, 0x10);
    EXPECT_EQ(stored.up, RGB(0, 200, 0));
    EXPECT_EQ(stored.fontColour, RGB(5, 5, 5));
    EXPECT_EQ(stored.font, "Arial,-10,0,700,0,0,1240048");
}

TEST_F(MKTMinderDialog, TheFontSampleShowsTheFontColourOnTheGridBackground)
{
    ColumnsHelper columns;
    Define(columns);
    dlgMKTMinderCfg dialog(columns, Fields());
    const auto* sample = dialog.findChild<CFontPickStatic*>("1245");
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->GetTextColor(), Fields().fontColour);
    EXPECT_EQ(sample->GetBkColor(), Fields().background);
}

TEST_F(MKTMinderDialog, WithALanguageFileTheListsShowTitlesAndMapThemBack)
{
    // The left side of each line matches the second value given to AddColumn, not the column name.
    env.dir.WriteFile("X40c.lng", Utf16LeBytes(u"symbol = Titre\nlast = Dernier\nbid = Offre\nask = Demande\n"));
    ASSERT_EQ(Globalization::GetInstance().Load(false, "40c", env.dir.Path()), 1);
    {
        // The inner scope destroys the dialog and the layout before the language is switched back
        // below.
        ColumnsHelper columns;
        Define(columns);
        dlgMKTMinderCfg dialog(columns, Fields());
        EXPECT_EQ(Items(Using(dialog)), (Lines{"Titre", "Dernier"}));
        EXPECT_EQ(Items(Remain(dialog)), (Lines{"Offre", "Demande"}));
        Select(Remain(dialog), "Demande");
        Press(dialog, "1542");
        Select(Using(dialog), "Titre");
        Press(dialog, "1543");
        EXPECT_EQ(notify.Texts(), (Lines{"The column \"Titre\" cannot be removed."}));
        Press(dialog, "1");
        // The lists held titles, yet the layout is addressed by name: Demande was added after
        // Titre and Dernier, so Ask gets 3.
        EXPECT_EQ(IndexesOf(columns), (Indexes{{" ", 0}, {"Symbol", 1}, {"Last", 2}, {"Ask", 3}, {"Bid", -1}}));
    }
    // The language is held by a process-wide instance, so it has to be put back or later tests
    // would see the translated titles.
    Globalization::GetInstance().Load(true, "409", env.dir.Path());
}

} // namespace
