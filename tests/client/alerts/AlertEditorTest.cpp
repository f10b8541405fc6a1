// The alert item and condition editors as the alert list and the popups open them,
// with the program logged on and its alert engine running against the quote server.
#include "core/ProgramDir.h"
#include "tests/client/alerts/AlertWindowsFixture.h"
#include "tests/support/TestWait.h"

#include <QCheckBox>

#include <gtest/gtest.h>

namespace {

using AlertEditor = AlertWindows;

TEST(AlertEditorLimits, AListTakesAnItemWhileBothStayBelow48)
{
    struct Case
    {
        size_t list;
        size_t item;
        bool takes;
    };
    for (const Case& c : {Case{0, 47, true}, Case{0, 48, false}, Case{22, 22, true}, Case{45, 2, true},
                          Case{45, 3, false}, Case{46, 2, false}})
        EXPECT_EQ(dlgAlertItemEdit::ListTakes(c.list, c.item), c.takes) << c.list << " + " << c.item;
}

// A value of 20 characters is taken, 21 refuse OK with the editor still open; three
// rows of 22-character items overflow the list; a refused OK changes nothing.
TEST_F(AlertEditor, RefusedRowsKeepTheEditorOpenAndTheAlertUnchanged)
{
    Start(AlertXml(1, "keep", "KEEP54,369,0", "A4101"));
    struct Case
    {
        std::vector<std::string> values; // bid prices, one row each
        std::string message;             // empty: accepted
    };
    const std::vector<Case> cases{
        {{std::string(20, '9')}, ""},
        {{std::string(21, '9')}, "The value is too long"},
        {{std::string(20, '1'), std::string(20, '2'), std::string(20, '3')}, "Too many items"},
    };
    for (const Case& c : cases) {
        notify.Clear();
        const AlertItem before = *Engine().Find(1);
        for (const std::string& value : c.values)
            QueueCondition(0, ">=", QString::fromStdString(value));
        bool stayedOpen = false;
        itemScript = [&](dlgAlertItemEdit& editor) {
            editor.NameEdit()->setText("changed");
            while (editor.Grid().GetRowCount() > 1)
                editor.Grid().DeleteRow(1);
            for (size_t i = 0; i < c.values.size(); ++i)
                editor.OnAddRow();
            editor.accept();
            stayedOpen = editor.result() != QDialog::Accepted;
            if (stayedOpen)
                editor.reject();
        };
        EXPECT_EQ(EditAlert(1, frame), c.message.empty());
        const AlertItem& after = *Engine().Find(1);
        if (c.message.empty()) {
            EXPECT_TRUE(notify.Texts().empty());
            EXPECT_EQ(after.conditions, "B5" + c.values[0]);
            EXPECT_EQ(StoredChild(1, "CONDST"), "B5" + c.values[0]);
            EXPECT_EQ(StoredChild(1, "ALERTNAME"), "changed");
        } else {
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.message});
            EXPECT_EQ(after.name, before.name);
            EXPECT_EQ(after.conditions, before.conditions);
            EXPECT_EQ(StoredChild(1, "CONDST"), before.conditions);
        }
    }
}

// The alert is stored as "symbol,flags,order" and its conditions as a comma-separated
// list: a comma in the symbol or in a condition's value is named and OK changes nothing.
TEST_F(AlertEditor, ACommaInTheSymbolOrAValueIsRefusedByName)
{
    Start(AlertXml(1, "keep", "KEEP54,369,0", "A4101"));
    const struct
    {
        QString symbol, value;
        std::string message;
    } cases[] = {
        {"KE,EP", "5", "Symbol: \"KE,EP\" holds a comma, which separates the alert's stored fields."},
        {"KEEP", "0,500", "Row 1, val: \"0,500\" holds a comma, which separates an alert's conditions."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        notify.Clear();
        QueueCondition(0, ">=", QStringLiteral("5"));
        bool stayedOpen = false;
        itemScript = [&](dlgAlertItemEdit& editor) {
            editor.SymbolEdit()->setText(c.symbol);
            while (editor.Grid().GetRowCount() > 1)
                editor.Grid().DeleteRow(1);
            editor.OnAddRow();
            editor.Grid().SetItemText(1, dlgAlertItemEdit::kValueColumn, c.value);
            editor.accept();
            stayedOpen = editor.result() != QDialog::Accepted;
            if (stayedOpen)
                editor.reject();
        };
        EXPECT_FALSE(EditAlert(1, frame));
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(Engine().Find(1)->symbol, "KEEP54");
        EXPECT_EQ(StoredChild(1, "CONDST"), "A4101");
    }
}

// An alert with a bid row and a volume row: OK writes each row's own field back, a
// header click that reverses the rows reverses the list, and a TIME row picked as
// 9:05:00 is written as 9:5:0.
TEST_F(AlertEditor, RowsKeepTheirFieldsTheirShownOrderAndTheTimeForm)
{
    Start(AlertXml(1, "mixed", "MIX54,369,0", "B110.5,V5100000"));
    std::vector<std::vector<std::string>> shown;
    itemScript = [&](dlgAlertItemEdit& editor) {
        for (int row = 1; row < editor.Grid().GetRowCount(); ++row)
            shown.push_back(RowTexts(editor.Grid(), row));
        editor.accept();
    };
    ASSERT_TRUE(EditAlert(1, frame));
    EXPECT_EQ(shown, (std::vector<std::vector<std::string>>{{"L1 BID", "<", "10.5", "0"}, {"Volume", ">=", "100000", "3"}}));
    EXPECT_EQ(Engine().Find(1)->conditions, "B110.5,V5100000");

    // The type column's header twice: ascending keeps the order, descending reverses it.
    itemScript = [&](dlgAlertItemEdit& editor) {
        CGridCtrlEx& grid = editor.Grid();
        editor.resize(600, 400);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor, kTestWaitMs));
        QRect header;
        ASSERT_TRUE(grid.GetCellRect(0, dlgAlertItemEdit::kTypeColumn, header));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, header.center());
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, header.center(), 600);
        editor.accept();
    };
    ASSERT_TRUE(EditAlert(1, frame));
    EXPECT_EQ(Engine().Find(1)->conditions, "V5100000,B110.5");
    EXPECT_EQ(StoredChild(1, "CONDST"), "V5100000,B110.5");

    // A TIME row, then opened again on its own row: the picker shows the stored time.
    QTime reopened;
    QueueCondition(4, "=", {}, QTime(9, 5, 0));
    conditionScripts.push_back([&](dlgConditionEdit& editor) {
        reopened = editor.TimePicker()->Typed().value_or(QDateTime()).time();
        EXPECT_TRUE(editor.ValueEdit()->isHidden());
        editor.accept();
    });
    itemScript = [&](dlgAlertItemEdit& editor) {
        editor.OnAddRow();
        editor.OnEditRow(editor.Grid().GetRowCount() - 1);
        editor.accept();
    };
    ASSERT_TRUE(EditAlert(1, frame));
    EXPECT_EQ(reopened, QTime(9, 5, 0));
    EXPECT_EQ(Engine().Find(1)->conditions, "V5100000,B110.5,T39:5:0");
    EXPECT_NE(SettingsFile().find("<CONDST>V5100000,B110.5,T39:5:0</CONDST>"), std::string::npos);
}

// Condition Edit takes a value only when its whole text is a number of its field, in
// the field's range (for Last Sale also open+X or open-X); any other value is refused
// with a message naming the field, the editor stays open and no row is added.
TEST_F(AlertEditor, ConditionEditRefusesAValueThatIsNoNumberOfItsFieldNamingIt)
{
    Start(AlertXml(1, "typed", "TYP54,369,0", "A4101"));
    const std::string bid = "L1 BID must be a number of at least 0.";
    const std::string volume = "Volume must be a whole number from 0 to 2147483647.";
    const std::string last = "Last Sale must be a number of at least 0, or open+X or open-X with a number X above 0.";
    const std::string time = "TIME must be a time written HH:mm:ss.";
    const struct
    {
        int type;
        const char* value;
        std::string refusal; // empty: taken
        const char* item;    // the item the row adds
    } cases[] = {
        {0, "200abc", bid, nullptr},          {0, "1O5", bid, nullptr},
        {0, "1e3", bid, nullptr},             {0, "nan", bid, nullptr},
        {0, "-5", bid, nullptr},              {0, "200", "", "B4200"},
        {0, " 12.5 ", "", "B412.5"},          {3, "99999999999", volume, nullptr},
        {3, "100.5", volume, nullptr},        {3, "12abc", volume, nullptr},
        {3, "100000", "", "V4100000"},        {2, "10.5x", last, nullptr},
        {2, "open+0", last, nullptr},         {2, "open*1", last, nullptr},
        {2, "open+0.5abc", last, nullptr},    {2, "OPEN-0.25", "", "L4OPEN-0.25"},
        {5, "12", "", "O412"},                {5, "abc", "Open must be a number of at least 0.", nullptr},
        // A comma is the list's separator: refused with the field's message, never
        // dropped ("0,500" is no 500) nor taken as a group ("1,000").
        {0, "0,500", bid, nullptr},           {3, "1,000", volume, nullptr},
        {2, "open+0,5", last, nullptr},
        // The TIME box keeps every key too, and reads its text whole.
        {4, "09:3O:00", time, nullptr},       {4, "9:30", time, nullptr},
        {4, "25:00:00", time, nullptr},       {4, "09:30:15", "", "T49:30:15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " '" + c.value + "'");
        const std::string before = Engine().Find(1)->conditions;
        bool stayedOpen = false;
        conditionScripts.push_back([&](dlgConditionEdit& editor) {
            editor.TypeBox()->setCurrentIndex(c.type);
            editor.OperatorBox()->setCurrentText(">");
            // Typed key by key: the box keeps every key, the comma too.
            QLineEdit* box = c.type == dlgConditionEdit::kTimeType ? editor.TimePicker() : editor.ValueEdit();
            box->clear();
            QTest::keyClicks(box, QString::fromLatin1(c.value));
            EXPECT_EQ(box->text(), QString::fromLatin1(c.value));
            editor.accept();
            stayedOpen = editor.isVisible() || editor.result() != QDialog::Accepted;
        });
        itemScript = [](dlgAlertItemEdit& editor) {
            editor.OnAddRow();
            editor.accept();
        };
        notify.Clear();
        ASSERT_TRUE(EditAlert(1, frame));
        EXPECT_EQ(notify.Texts(), c.refusal.empty() ? std::vector<std::string>{} : std::vector{c.refusal});
        EXPECT_EQ(stayedOpen, !c.refusal.empty());
        EXPECT_EQ(Engine().Find(1)->conditions, c.item ? before + "," + c.item : before);
        if (c.item) {
            // Back to the one item for the next case.
            Engine().Find(1)->conditions = "A4101";
        }
    }
}

// A stored value that does not read as its field's never arms its alert at a leading
// part of it: the alert loads, is never fired, and the log says why.
TEST_F(AlertEditor, AStoredValueThatDoesNotReadLeavesItsAlertUnarmedAndIsLogged)
{
    Start(AlertXml(1, "bad time", "BAD54,369,0", "T59:30abc") + AlertXml(2, "good time", "GOOD54,369,0", "T59:30:0"));
    Engine().CheckAll();
    EXPECT_FALSE(Engine().Find(1)->IsTriggered());
    EXPECT_TRUE(Engine().Find(2)->IsTriggered());
    EXPECT_NE(ActionLogText().find("Alert 1: the value of its condition T59:30abc does not read; the alert is not "
                                   "armed"),
              std::string::npos);
    EXPECT_EQ(ActionLogText().find("Alert 2:"), std::string::npos);
}

// An incomplete condition adds no row: no value for a price, an empty operator, a
// typed field name that is not in the list.
TEST_F(AlertEditor, AnIncompleteConditionAddsNoRow)
{
    Start(AlertXml(1, "rows", "ROW54,369,0", "A4101"));
    const std::vector<std::function<void(dlgConditionEdit&)>> incomplete{
        [](dlgConditionEdit& e) { e.ValueEdit()->clear(); },
        [](dlgConditionEdit& e) { e.ValueEdit()->setText("5"); e.OperatorBox()->setCurrentText(""); },
        [](dlgConditionEdit& e) { e.ValueEdit()->setText("5"); e.TypeBox()->setCurrentText("Bid size"); },
    };
    for (const auto& fill : incomplete)
        conditionScripts.push_back([fill](dlgConditionEdit& editor) {
            fill(editor);
            editor.accept();
            EXPECT_FALSE(editor.IsValid());
        });
    int rows = 0;
    itemScript = [&](dlgAlertItemEdit& editor) {
        for (size_t i = 0; i < incomplete.size(); ++i)
            editor.OnAddRow();
        rows = editor.Grid().GetRowCount() - 1;
        editor.accept();
    };
    ASSERT_TRUE(EditAlert(1, frame));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(Engine().Find(1)->conditions, "A4101");
}

// A new alert shows the program directory's DefAlert.wav and stores it whole; Browse
// takes a long path whole and refuses only one the settings cannot hold.
TEST_F(AlertEditor, SoundPathsAreShownAndStoredWhole)
{
    Start("");
    viewAlertConfig& list = OpenList();
    const std::string longPath = "/home/alice/sounds/" + std::string(90, 'w') + "/ring.wav";
    QString shown;
    QueueCondition(1, ">", "1");
    itemScript = [&](dlgAlertItemEdit& editor) {
        shown = editor.SoundEdit()->text();
        editor.NameEdit()->setText("wave");
        editor.SymbolEdit()->setText("WAVE54");
        editor.OnAddRow();
        editor.accept();
    };
    list.OnAdd();
    const std::string wave = ProgramDirectory() + "DefAlert.wav";
    EXPECT_EQ(shown.toStdString(), wave);
    ASSERT_EQ(Engine().Count(), 1);
    const int32_t id = list.Grid().GetItemData(1, viewAlertConfig::kIdColumn);
    EXPECT_EQ(Engine().Find(id)->soundFile, wave);
    EXPECT_EQ(StoredChild(id, "SNDFILE"), wave);

    struct Case
    {
        QString chosen;
        QString inBox; // after Browse
        std::vector<std::string> messages;
    };
    const QString tooLong = QString::fromStdString("/" + std::string(dlgAlertItemEdit::kMaxSoundPath, 'x'));
    for (const Case& c : {Case{QString::fromStdString(longPath), QString::fromStdString(longPath), {}},
                          Case{tooLong, QString::fromStdString(longPath), {"Filename is too long!"}},
                          Case{QStringLiteral("/tmp/a\nb.wav"), QString::fromStdString(longPath), {"Filename is too long!"}},
                          Case{QString(), QString::fromStdString(longPath), {}}}) {
        notify.Clear();
        QString box;
        itemScript = [&](dlgAlertItemEdit& editor) {
            editor.chooseFile = [&](const QString&) { return c.chosen; };
            editor.OnBrowse();
            box = editor.SoundEdit()->text();
            editor.accept();
        };
        ASSERT_TRUE(EditAlert(id, frame));
        EXPECT_EQ(box, c.inBox);
        EXPECT_EQ(notify.Texts(), c.messages);
    }
    EXPECT_EQ(StoredChild(id, "SNDFILE"), longPath);
}

// Reset clears the trigger at once: after Cancel the alert stays reset, the list's
// row shows "No", and the settings file keeps the old state until the next state save.
TEST_F(AlertEditor, ResetThenCancelLeavesTheAlertReset)
{
    const uint32_t fired = AlertItem::kDefaultFlags | AlertItem::kTriggered | AlertItem::kSounding;
    Start(AlertXml(4, "fired", "RST54," + std::to_string(fired) + ",0", "A4101"));
    viewAlertConfig& list = OpenList();
    ASSERT_EQ(list.Grid().GetItemText(1, viewAlertConfig::kTriggered), "Yes");
    bool boxCleared = false;
    itemScript = [&](dlgAlertItemEdit& editor) {
        editor.OnReset();
        boxCleared = !editor.FlagBox(AlertItem::kTriggered)->isChecked();
        editor.reject();
    };
    list.Grid().SetFocusCell(CCellID(1, viewAlertConfig::kName));
    list.OnEdit();
    EXPECT_TRUE(boxCleared);
    EXPECT_FALSE(Engine().Find(4)->IsTriggered());
    EXPECT_FALSE(Engine().Find(4)->IsSounding());
    EXPECT_EQ(list.Grid().GetItemText(1, viewAlertConfig::kTriggered), "No");
    EXPECT_EQ(StoredChild(4, "SEC"), "RST54," + std::to_string(fired) + ",0");
}

// An auto-delete alert that fires while its editor is open: the alert goes, the
// editor's OK applies nothing and writes nothing, the list keeps the row, and Edit on
// that row opens nothing.
TEST_F(AlertEditor, AnAutoDeleteFireWhileTheEditorIsOpenLeavesItSafe)
{
    const uint32_t flags = AlertItem::kDefaultFlags | AlertItem::kAutoDelete;
    Start(AlertXml(6, "once", "ONCE54," + std::to_string(flags) + ",0", "T50:0:0"));
    viewAlertConfig& list = OpenList();
    itemScript = [&](dlgAlertItemEdit& editor) {
        Engine().CheckAll();
        ASSERT_EQ(Engine().Find(6), nullptr);
        editor.NameEdit()->setText("renamed");
        editor.accept();
        EXPECT_EQ(editor.result(), QDialog::Rejected);
    };
    list.OnGridDblClick(1);
    EXPECT_EQ(itemEditorRuns, 1);
    EXPECT_EQ(Engine().Count(), 0);
    EXPECT_EQ(StoredChild(6, "ID"), "(none)");
    EXPECT_EQ(SettingsFile().find("renamed"), std::string::npos);
    ASSERT_EQ(list.Grid().GetRowCount(), 2);
    EXPECT_EQ(list.Grid().GetItemText(1, viewAlertConfig::kName), "once");
    list.Grid().SetFocusCell(CCellID(1, viewAlertConfig::kName));
    list.OnEdit();
    EXPECT_EQ(itemEditorRuns, 1);
}

} // namespace
