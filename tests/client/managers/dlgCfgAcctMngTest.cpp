/*
 * Drives the column settings dialog without showing it: a test picks an entry, calls the dialog's
 * move methods and accepts, then looks at the lists, the messages and the column layout. The
 * dialog edits only its two lists until accept() passes its check on the first column, and only
 * then does the layout change. The mode must be set before the dialog is initialised, since it
 * decides the fixed columns and which controls are available. Each test builds its own layout, and
 * notices go to a recorder instead of a message box.
 */
#include "client/managers/accounts/AccountColumns.h"
#include "client/managers/accounts/dlgCfgAcctMng.h"
#include "core/ColumnsHelper.h"
#include "tests/support/RecordingUserNotify.h"
#include "ui/controls/CColorPickStatic.h"

#include <QCheckBox>
#include <QListWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace col = accountcolumns;

// Texts for an English interface: the first function reports English and the second ignores the
// key and hands the English title back, so list entries can be looked up by their English names.
ColumnTexts English()
{
    return {[] { return true; }, [](const std::string&, const std::string& english) { return english; }};
}

// The dialog over a grid's columns in one of its modes, its controls filled.
class CfgAcctMng : public ::testing::Test
{
protected:
    // Mode, columns and then InitDialog(), because the last one fills the lists from what was set
    // before. It can be called repeatedly in one test; each call starts from a fresh layout and
    // dialog, and the two list pointers are looked up again.
    void Open(char mode, std::vector<ColumnDef> defs)
    {
        columns = std::make_unique<ColumnsHelper>(English());
        for (const ColumnDef& def : defs)
            columns->AddColumn(def);
        dialog = std::make_unique<dlgCfgAcctMng>();
        dialog->SetMode(mode);
        dialog->SetColumns(columns.get());
        dialog->InitDialog();
        remain = dialog->findChild<QListWidget*>("1579");
        inUse = dialog->findChild<QListWidget*>("2100");
        ASSERT_TRUE(remain && inUse);
    }

    static QStringList Entries(const QListWidget* list)
    {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }

    // Makes the entry both current and selected, as a click would. The title must match exactly
    // one entry, so this does not work for columns that share a title.
    void Select(QListWidget* list, const QString& text)
    {
        const auto items = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        list->setCurrentItem(items.front());
        items.front()->setSelected(true);
    }

    RecordingUserNotify notify;
    // The dialog gets a plain pointer to the columns, which the fixture owns. Members are
    // destroyed in reverse order, so the dialog goes before the columns it points to.
    std::unique_ptr<ColumnsHelper> columns;
    std::unique_ptr<dlgCfgAcctMng> dialog;
    QListWidget* remain = nullptr;
    QListWidget* inUse = nullptr;
};

TEST_F(CfgAcctMng, TheFirstColumnRuleOfEachMode)
{
    struct Case
    {
        char mode;
        const char* moved; // taken off the top with Down
        const char* message;
    } cases[] = {
        {'a', col::kAccount, "Account must be the first column!"},
        {'p', col::kBlank, "No column should be moved to position 0!"},
        {'P', col::kBlank, "No column should be moved to position 0!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Open(c.mode, c.mode == 'a' ? col::AccountGrid() : col::PositionGrid());
        // The recorder lives as long as the test, so messages of the previous case would otherwise
        // be counted in this one.
        notify.Clear();
        Select(inUse, QString::fromLatin1(c.moved));
        // The entry drops from position 0 to 1, which the lists allow. The rule is enforced only
        // by accept(), which reports it and leaves the dialog open with result 0.
        dialog->MoveDown();
        dialog->accept();
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(dialog->result(), 0);
        EXPECT_EQ(columns->GetColumnIndex(c.moved), 0); // the layout is untouched
        // The moved entry is still selected, so one step up restores the order, and the same
        // dialog can then be accepted.
        dialog->MoveUp();
        dialog->accept();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
}

TEST_F(CfgAcctMng, FixedColumnsCannotBeRemoved)
{
    struct Case
    {
        char mode;
        const char* column;
    } cases[] = {{'p', col::kSymbol}, {'p', col::kAccount}, {'p', col::kType}, {'p', col::kBlank},
                 {'a', col::kAccount}, {'a', col::kType}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        Open(c.mode, c.mode == 'a' ? col::AccountGrid() : col::PositionGrid());
        notify.Clear();
        Select(inUse, QString::fromLatin1(c.column));
        dialog->MoveToRemain();
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{"The column \"" + std::string(c.column) + "\" cannot be removed."});
        // Every column starts in use, so an empty remain list shows that the refused column did
        // not move.
        EXPECT_EQ(remain->count(), 0);
    }
}

TEST_F(CfgAcctMng, UpOnTheFirstAndDownOnTheLastKeepOrderAndSelection)
{
    Open('a', col::AccountGrid());
    const QStringList before = Entries(inUse);
    Select(inUse, before.front());
    dialog->MoveUp();
    EXPECT_EQ(Entries(inUse), before);
    EXPECT_EQ(inUse->currentRow(), 0);
    Select(inUse, before.back());
    dialog->MoveDown();
    EXPECT_EQ(Entries(inUse), before);
    // A move past either end must do nothing rather than wrap around, and the entry stays current
    // and selected so that the buttons can be pressed again.
    EXPECT_EQ(inUse->currentRow(), before.size() - 1);
    EXPECT_TRUE(inUse->currentItem()->isSelected());
}

TEST_F(CfgAcctMng, WithoutASelectionTheButtonsAskForOne)
{
    Open('a', col::AccountGrid());
    dialog->MoveToUsing();
    dialog->MoveToRemain();
    // One message for each button; neither falls back to the first entry.
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{"Please select a field first!", "Please select a field first!"}));
}

TEST_F(CfgAcctMng, OkWritesTheListsIntoTheLayout)
{
    Open('p', col::PositionGrid());
    Select(inUse, "Bid");
    dialog->MoveToRemain();
    Select(inUse, "Position Value");
    // The selection follows the entry, so one Select() serves all eight steps. Each step lowers
    // the position by one, and the column ends at 2, which pushes Account from there to 3.
    for (int i = 0; i < 8; ++i)
        dialog->MoveUp();
    dialog->accept();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    // An index of -1 means that the column is not shown.
    EXPECT_EQ(columns->GetColumnIndex("Bid"), -1);
    EXPECT_EQ(columns->GetColumnIndex("Position Value"), 2);
    EXPECT_EQ(columns->GetColumnIndex(col::kSymbol), 1);
    EXPECT_EQ(columns->GetColumnIndex(col::kAccount), 3);
}

TEST_F(CfgAcctMng, AHiddenFixedColumnComesBackWithMoveToUsing)
{
    std::vector<ColumnDef> defs = col::PositionGrid();
    // Type starts hidden with index -1, and higher indexes are capped at 10. Fixed columns may not
    // be taken out, but one that a layout already hides must still be offered in the remain list
    // and appended at the end when it is taken back.
    for (ColumnDef& def : defs) {
        if (def.name == col::kType)
            def.index = -1;
        else if (def.index > 10)
            def.index = 10;
    }
    Open('p', defs);
    EXPECT_EQ(Entries(remain), QStringList{"Type"});
    Select(remain, "Type");
    dialog->MoveToUsing();
    EXPECT_EQ(Entries(inUse).back(), "Type");
    EXPECT_EQ(remain->count(), 0);
}

TEST_F(CfgAcctMng, TwoColumnsOfOneTitleStayApart)
{
    // A translated interface: (+)Liq and (-)Liq share one language text.
    columns = std::make_unique<ColumnsHelper>(ColumnTexts{
        [] { return false; },
        [](const std::string& key, const std::string& english) { return key == "liquidity" ? "Liquiditaet" : english; }});
    for (const ColumnDef& def : col::AccountGrid())
        columns->AddColumn(def);
    dialog = std::make_unique<dlgCfgAcctMng>();
    dialog->SetMode('a');
    dialog->SetColumns(columns.get());
    dialog->InitDialog();
    QListWidget* list = dialog->findChild<QListWidget*>("2100");
    // Take the second of the two out.
    list->setCurrentRow(12);
    list->currentItem()->setSelected(true);
    ASSERT_EQ(list->currentItem()->text(), "Liquiditaet");
    dialog->MoveToRemain();
    dialog->accept();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    // The layout is asked by the untranslated names. Had the dialog matched its entries by title,
    // it could have hidden the wrong one of the pair.
    EXPECT_EQ(columns->GetColumnIndex("(+)Liq"), 11);
    EXPECT_EQ(columns->GetColumnIndex("(-)Liq"), -1);
}

TEST_F(CfgAcctMng, SwatchesShowTheCallersColoursAndOkHandsThemBack)
{
    Open('p', col::PositionGrid());
    // Open() has already initialised its dialog, and colours and switches must be set before that,
    // so a new one is made over the same columns. The fixture's list pointers belonged to the old
    // dialog, so controls are looked up afresh here.
    dialog = std::make_unique<dlgCfgAcctMng>();
    dialog->SetMode('p');
    dialog->SetColumns(columns.get());
    dialog->SetColour(dlgCfgAcctMng::MarginPosition, 0x800000);
    dialog->SetSwitch(dlgCfgAcctMng::ZeroShare, 1);
    dialog->InitDialog();
    EXPECT_EQ(dialog->findChild<CColorPickStatic*>("1360")->GetColor(), 0x800000u);
    EXPECT_FALSE(dialog->findChild<CColorPickStatic*>("1363")->isEnabled());
    // The dialog is never shown, so isVisible() would be false for all its controls; isHidden()
    // tells whether this one was hidden explicitly.
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("1681")->isHidden());
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("2123")->isChecked());
    dialog->accept();
    // Nothing was edited, so accepting must return the values exactly as they were passed in.
    EXPECT_EQ(dialog->GetColour(dlgCfgAcctMng::MarginPosition), 0x800000u);
    EXPECT_EQ(dialog->GetSwitch(dlgCfgAcctMng::ZeroShare), 1);
}

} // namespace
