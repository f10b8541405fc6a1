// The news settings dialog: the keywords and the default group it writes on OK, the
// symbol groups it saves at once, and nothing on Cancel.
#include "client/market/news/DlgNewsConfigure.h"
#include "client/market/tickers/SymbolGroupEditor.h"
#include "client/market/tickers/SymbolGroups.h"
#include "core/DBHelper.h"
#include "tests/net/LogonFixture.h"
#include "ui/controls/CColorPickStatic.h"
#include "ui/controls/CFontPickStatic.h"
#include "ui/controls/MultiLineEdit.h"

#include <pugixml.hpp>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

class NewsDialog : public ::testing::Test
{
protected:
    static DlgNewsConfigure::Fields Fields()
    {
        // The colours and fonts all differ, so one that lands in the wrong control shows up as a
        // wrong value.
        return {RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3), RGB(4, 4, 4), RGB(5, 5, 5), RGB(6, 6, 6),
                "Arial,-12,0,400,0,0,1240216", "Courier,-13,0,400,0,0,1240216"};
    }

    // The KEYWORD texts of NEWS in the file on disk.
    Lines StoredKeywords() const
    {
        // Parses the file afresh rather than asking DBHelper, so only what was written to disk
        // counts; a missing NEWS node gives an empty list, as a null pugixml node has no children.
        pugi::xml_document doc;
        doc.load_string(File().c_str());
        Lines keywords;
        for (pugi::xml_node k : doc.document_element().child("NEWS").children("KEYWORD"))
            keywords.push_back(k.text().get());
        return keywords;
    }

    std::string File() const { return env.dir.ReadFile("QelConfig.xml"); }
    // Controls are found by object name, which here is a numeric id; findChild returns null for an
    // unknown one, so the ids must match those the dialog sets.
    static QPlainTextEdit* Keywords(const QDialog& d) { return d.findChild<QPlainTextEdit*>("1729"); }
    static QComboBox* GroupBox(const QDialog& d) { return d.findChild<QComboBox*>("1723"); }

    LogonEnvironment env;
};

TEST_F(NewsDialog, SetsUpFromTheSettingsAndTheFields)
{
    DBHelper::GetInstance().SetValue("NEWS", "DEFAULT", "demo");
    DlgNewsConfigure dialog(Fields());
    EXPECT_EQ(Keywords(dialog)->toPlainText(), "Alert\nHigh\nPriority\nWarn\n");
    // The stored "demo" comes up in the spelling of the group itself.
    EXPECT_EQ(GroupBox(dialog)->currentText(), "DEMO");
    EXPECT_EQ(dialog.findChild<QPlainTextEdit*>("1722")->toPlainText(), "DEMO\nGADG\nWIDG\n");
    EXPECT_EQ(dialog.findChild<CColorPickStatic*>("1465")->GetColor(), RGB(2, 2, 2));
    EXPECT_EQ(dialog.findChild<CColorPickStatic*>("1466")->GetColor(), RGB(3, 3, 3));
    EXPECT_EQ(dialog.findChild<CFontPickStatic*>("1470")->GetFontText(), "Courier,-13,0,400,0,0,1240216");
    const QString help = dialog.findChild<QPlainTextEdit*>("1006")->toPlainText();
    EXPECT_TRUE(help.startsWith("How to use 'News' windows:\n\tSelect a News window"));
    EXPECT_TRUE(help.endsWith("\tFor Example: 'Job' is better choice than 'Jobs'."));
    EXPECT_TRUE(dialog.findChild<QPlainTextEdit*>("1006")->isReadOnly());
}

TEST_F(NewsDialog, OkReplacesTheKeywordsLineByLineAndWritesTheDefaultGroup)
{
    struct Case
    {
        const char* what;
        const char* text;
        Lines keywords;
    };
    // Both rows work on the same file, so the second starts without keywords and its list can only
    // come from its own text.
    const Case cases[] = {
        {"empty edit removes every keyword", "", {}},
        {"lines kept untrimmed, empty ones skipped", " Merger \n\nJob\nfda", {" Merger ", "Job", "fda"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DlgNewsConfigure dialog(Fields());
        Keywords(dialog)->setPlainText(c.text);
        GroupBox(dialog)->setEditText("DEMO");
        // Only one colour is changed: keywordText must follow it, while storyText keeps the 6, 6,
        // 6 of Fields.
        dialog.findChild<CColorPickStatic*>("1471")->SetColor(RGB(9, 9, 9));
        // Button "1" accepts the dialog, and button "2" rejects it.
        dialog.findChild<QPushButton*>("1")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(StoredKeywords(), c.keywords);
        EXPECT_EQ(DBHelper::GetInstance().GetValue("NEWS", "DEFAULT"), "DEMO");
        EXPECT_EQ(dialog.DefaultGroup(), "DEMO");
        EXPECT_EQ(dialog.Result().keywordText, RGB(9, 9, 9));
        EXPECT_EQ(dialog.Result().storyText, RGB(6, 6, 6));
    }
}

TEST_F(NewsDialog, CancelWritesNothing)
{
    const std::string before = File();
    DlgNewsConfigure dialog(Fields());
    // An empty edit would remove every keyword if OK were pressed, so a write on Cancel could not
    // go unnoticed.
    Keywords(dialog)->setPlainText("");
    GroupBox(dialog)->setEditText("DEMO");
    dialog.findChild<QPushButton*>("2")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(File(), before);
}

TEST_F(NewsDialog, GroupNamesAreAtMostTenCharacters)
{
    DlgNewsConfigure dialog(Fields());
    // The name is typed key by key, as a user would; of the eleven letters the last one, K, is not
    // taken.
    QTest::keyClicks(GroupBox(dialog)->lineEdit(), "ABCDEFGHIJK");
    EXPECT_EQ(GroupBox(dialog)->currentText(), "ABCDEFGHIJ");
}

TEST_F(NewsDialog, SaveAddsRenamesAndRemovesANewsGroupAtOnce)
{
    DlgNewsConfigure dialog(Fields());
    QPushButton* save = dialog.findChild<QPushButton*>("1178");
    GroupBox(dialog)->setEditText("BANKS");
    // The group keeps C, and JPM without its blanks; the long symbol is left out and does not stop
    // the others from being saved.
    dialog.findChild<QPlainTextEdit*>("1722")->setPlainText(" JPM \nTOOLONGSYMBOL\nC\n");
    save->click();
    // Opens the settings again from disk, so that the checks read what Save wrote and not values
    // still in memory; OK is not pressed in this test.
    ASSERT_EQ(DBHelper::GetInstance().Open(env.dir.Path()), 1);
    EXPECT_EQ(symbolgroups::Symbols("NewsGroup", "BANKS"), (Lines{"JPM", "C"}));

    // The loaded group decides what Save does with another name: BANKS is loaded, so LENDERS takes
    // over its symbols and BANKS disappears.
    dialog.Groups()->Load("BANKS");
    GroupBox(dialog)->setEditText("LENDERS");
    save->click();
    ASSERT_EQ(DBHelper::GetInstance().Open(env.dir.Path()), 1);
    EXPECT_FALSE(symbolgroups::Symbols("NewsGroup", "BANKS"));
    EXPECT_EQ(symbolgroups::Symbols("NewsGroup", "LENDERS"), (Lines{"JPM", "C"}));

    // With a group loaded, saving an empty name removes that group.
    GroupBox(dialog)->setEditText("");
    save->click();
    ASSERT_EQ(DBHelper::GetInstance().Open(env.dir.Path()), 1);
    EXPECT_FALSE(symbolgroups::Symbols("NewsGroup", "LENDERS"));
    EXPECT_EQ(symbolgroups::Names("NewsGroup"), (Lines{"DEMO"}));
    // The level-1 ticker's groups are not touched.
    EXPECT_EQ(symbolgroups::Names("L1TickerGroups"), (Lines{"TECH"}));
}

} // namespace
