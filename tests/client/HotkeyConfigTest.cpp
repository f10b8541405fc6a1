// The hot-key configuration dialog (key capture, the save checks, closing) and the
// trading windows' hot buttons (drawing, tips, the editor, the settings elements).
#include "client/trading/hotkeys/DlgCfgHotButtons.h"
#include "client/trading/hotkeys/HotButton.h"
#include "client/trading/hotkeys/dlgCfgHotKey.h"
#include "client/shell/CInfoWnd.h"
#include "client/shell/HotkeyKeyEvents.h"
#include "client/shell/QtUserNotify.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/FileSaveLock.h"
#include "tests/support/TestWait.h"
#include "ui/GdiQt.h"
#include "ui/grid/CGridCtrl.h"
#include "tests/support/RecordingUserNotify.h"
#include "tests/support/TempProgramDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

namespace {

std::string ShippedSettings()
{
    std::ifstream in(VARENTA_SHIPPED_SETTINGS, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Row(int number, const char* description, const char* key, const char* command)
{
    return "\"" + std::to_string(number) + "\"   \"" + description + "\"   \"" + key + "\"   \"" + command + "\"  \r\n";
}

// A program directory with the shipped settings and a HotKey.cfg of a few rows,
// switched off; the table read from it.
class HotkeyConfig : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir.WriteFile("QelConfig.xml", ShippedSettings());
        ASSERT_EQ(DBHelper::GetInstance().Open(dir.Path()), 1);
        std::string file = "#comment\r\n{FALSE}\r\n";
        file += Row(0, "Buy Ask", "Ctrl+B", "PRICE=ASK;BUY");
        file += Row(1, "Sell Bid", "F3", "PRICE=BID;SELL");
        file += Row(2, "Half", "", "SHARE=1/2POS");
        file += Row(3, "Up", "F5", "SHARE=SHARE+100");
        for (int i = 4; i < 200; ++i)
            file += Row(i, "", "", "");
        dir.WriteFile("HotKey.cfg", file);
        Table().Reload();
        ASSERT_FALSE(Table().IsOn());
        ASSERT_EQ(Table().Rows()[3].hotKey, "F5");
    }

    void TearDown() override
    {
        Table().Rows().fill(HotkeyEntry{});
        Table().SetOn(false);
        Table().RebuildKeyMap();
        Table().ResetKeyState();
    }

    static HotkeyTranslation& Table() { return GetClientConfig().hotkeys; }

    std::string LastMessage() const { return notify.Texts().empty() ? std::string() : notify.Texts().back(); }

    // Presses a key (with its modifier key held) in the grid's HOT KEY cell of a table row.
    static void PressIn(dlgCfgHotKey& dialog, int tableRow, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        CGridCtrl& grid = dialog.Grid();
        grid.SetFocusCell(tableRow + 1, dlgCfgHotKey::kHotKey);
        const Qt::Key held = mods & Qt::ShiftModifier ? Qt::Key_Shift : mods & Qt::ControlModifier ? Qt::Key_Control : Qt::Key_unknown;
        if (held != Qt::Key_unknown)
            QTest::keyPress(&grid, held);
        QTest::keyClick(&grid, key, mods);
        if (held != Qt::Key_unknown)
            QTest::keyRelease(&grid, held, mods);
    }

    static QString KeyCell(dlgCfgHotKey& dialog, int tableRow) { return dialog.Grid().GetItemText(tableRow + 1, dlgCfgHotKey::kHotKey); }

    TempProgramDir dir;
    RecordingUserNotify notify;
};

TEST_F(HotkeyConfig, KeysAreCapturedInTheHotKeyColumnWithHotKeysOff)
{
    dlgCfgHotKey dialog;
    dialog.show();
    EXPECT_EQ(dialog.Grid().GetRowCount(), 201);
    EXPECT_EQ(dialog.Grid().GetItemText(4, dlgCfgHotKey::kDescription), "Up");
    EXPECT_TRUE(dialog.IsSaved());
    struct Case
    {
        int row;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* cell; // the row's HOT KEY cell afterwards
        const char* message;
    } cases[] = {
        {12, Qt::Key_F5, Qt::NoModifier, "", "The HotKey have been used in No(3)!"},
        {3, Qt::Key_F5, Qt::NoModifier, "F5", ""}, // its own key again
        {12, Qt::Key_Dollar, Qt::ShiftModifier, "",
         "'Shift+4' or '$' and 'Shift+=' or '+' key are reserved keys, \nPlease choose a different hotkey!"},
        {12, Qt::Key_Plus, Qt::ShiftModifier, "",
         "'Shift+4' or '$' and 'Shift+=' or '+' key are reserved keys, \nPlease choose a different hotkey!"},
        {12, Qt::Key_A, Qt::NoModifier, "", ""}, // a plain letter is no hot key
        {12, Qt::Key_A, Qt::ControlModifier, "Ctrl+A", ""},
        {13, Qt::Key_F7, Qt::NoModifier, "F7", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        notify.Clear();
        PressIn(dialog, c.row, c.key, c.mods);
        EXPECT_EQ(KeyCell(dialog, c.row), c.cell);
        EXPECT_EQ(LastMessage(), c.message);
    }
    EXPECT_FALSE(dialog.IsSaved());
    // Typing elsewhere edits nothing in the HOT KEY column.
    dialog.Grid().SetFocusCell(20, dlgCfgHotKey::kDescription);
    QTest::keyClick(&dialog.Grid(), Qt::Key_F8);
    EXPECT_EQ(KeyCell(dialog, 19), "");

    // Saved with the box ticked: the file switches them on, and so does the table once
    // the dialog closes.
    dialog.Grid().SetItemText(13, dlgCfgHotKey::kCommand, "SHARE=200");
    dialog.Grid().SetItemText(14, dlgCfgHotKey::kCommand, "SHARE=300");
    dialog.EnableBox().setChecked(true);
    ASSERT_TRUE(dialog.OnSaveKeys()) << LastMessage();
    const std::string written = dir.ReadFile("HotKey.cfg");
    EXPECT_NE(written.find("{TRUE}\r\n"), std::string::npos);
    EXPECT_NE(written.find(Row(12, "", "Ctrl+A", "SHARE=200")), std::string::npos);
    dialog.reject();
    EXPECT_TRUE(Table().IsOn());
    EXPECT_EQ(Table().GetCommand("Ctrl+A"), "SHARE=200");
    EXPECT_EQ(Table().GetCommand("F7"), "SHARE=300");
}

// Escape is no hot key: with the keys in the grid, in the HOT KEY column or another, it
// closes the dialog and changes nothing.
TEST_F(HotkeyConfig, EscapeInTheGridClosesTheDialog)
{
    for (int col : {int(dlgCfgHotKey::kHotKey), int(dlgCfgHotKey::kDescription)}) {
        SCOPED_TRACE(col);
        dlgCfgHotKey dialog;
        dialog.show();
        dialog.Grid().setFocus();
        dialog.Grid().SetFocusCell(4, col);
        QTest::keyClick(&dialog.Grid(), Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(KeyCell(dialog, 3), "F5");
        EXPECT_TRUE(dialog.IsSaved());
    }
}

TEST_F(HotkeyConfig, SaveKeysChecksEveryRow)
{
    const std::string command99 = "SHARE=" + std::string(93, '1');
    const std::string command100 = "SHARE=" + std::string(94, '1');
    struct Case
    {
        int row;
        std::string description, key, command;
        std::string message; // empty: saved
    } cases[] = {
        {7, "Long", "F8", command99, ""},
        {7, "Long", "F8", command100, "The commands should be less than 100 characters, you have " + command100 + " at line 7"},
        {7, "buy ask", "F8", "SHARE=1", "\"buy ask\" at line 7 is already assigned! \nThe hotkey name must be unique. "},
        {7, "Keyed", "F8", "", "Please also fill out the hotkey's command field at line 7"},
        {7, "Keyless", "", "SHARE=5", ""},
        {7, "Bad", "F8", "BUY;SHARE=5",
         "Invalid command, \"BUY;SHARE=5\" at line 7 \nRoutes must be set to stop order route for stop orders.\nAlso the SELL, BUY, SHORT, "
         "EXSHORT, STOPSELL, STOPBUY, STOPSHORT and STOPEXSHORT \ncommands must be place at the end."},
        {7, "Say \"hi\"", "F8", "SHARE=5", "A '\"' or a line break cannot be used in a hot key at line 7"},
        // A line break would split the row's line of the file.
        {7, "Two\nlines", "F8", "SHARE=5", "A '\"' or a line break cannot be used in a hot key at line 7"},
        {7, "Cut", "F8", "SHARE=5\r\"x\"", "A '\"' or a line break cannot be used in a hot key at line 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description + " / " + c.command);
        Table().Reload();
        const std::string before = dir.ReadFile("HotKey.cfg");
        notify.Clear();
        {
            dlgCfgHotKey dialog;
            CGridCtrl& grid = dialog.Grid();
            grid.SetItemText(c.row + 1, dlgCfgHotKey::kDescription, QString::fromStdString(c.description));
            grid.SetItemText(c.row + 1, dlgCfgHotKey::kHotKey, QString::fromStdString(c.key));
            grid.SetItemText(c.row + 1, dlgCfgHotKey::kCommand, QString::fromStdString(c.command));
            EXPECT_EQ(dialog.OnSaveKeys(), c.message.empty());
            EXPECT_EQ(LastMessage(), c.message);
            if (c.message.empty())
                EXPECT_NE(dir.ReadFile("HotKey.cfg").find(Row(c.row, c.description.c_str(), c.key.c_str(), c.command.c_str())),
                          std::string::npos);
            else
                EXPECT_EQ(dir.ReadFile("HotKey.cfg"), before);
        }
        dir.WriteFile("HotKey.cfg", before);
    }
}

// Another program of the folder saved the table while this dialog was open: the rows
// this user changed go onto the file as it is now, the others keep what the other
// program saved (its switch too), and the grid shows the result.
TEST_F(HotkeyConfig, ASaveKeepsWhatAnotherProgramSavedMeanwhile)
{
    dlgCfgHotKey dialog;
    std::string theirs = dir.ReadFile("HotKey.cfg");
    const auto replace = [&theirs](const std::string& from, const std::string& to) {
        const size_t at = theirs.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        theirs.replace(at, from.size(), to);
    };
    replace("{FALSE}", "{TRUE}");
    replace(Row(1, "Sell Bid", "F3", "PRICE=BID;SELL"), Row(1, "Sell Bid", "F6", "PRICE=BID;SELL"));
    replace(Row(5, "", "", ""), Row(5, "Theirs", "", "SHARE=5"));
    dir.WriteFile("HotKey.cfg", theirs);

    CGridCtrl& grid = dialog.Grid();
    grid.SetItemText(8, dlgCfgHotKey::kDescription, QStringLiteral("Ours"));
    grid.SetItemText(8, dlgCfgHotKey::kCommand, QStringLiteral("SHARE=7"));
    grid.SetItemText(4, dlgCfgHotKey::kCommand, QStringLiteral("SHARE=SHARE+200"));
    ASSERT_TRUE(dialog.OnSaveKeys());

    const std::string saved = dir.ReadFile("HotKey.cfg");
    for (const std::string& row : {Row(0, "Buy Ask", "Ctrl+B", "PRICE=ASK;BUY"), Row(1, "Sell Bid", "F6", "PRICE=BID;SELL"),
                                   Row(3, "Up", "F5", "SHARE=SHARE+200"), Row(5, "Theirs", "", "SHARE=5"),
                                   Row(7, "Ours", "", "SHARE=7")})
        EXPECT_NE(saved.find(row), std::string::npos) << row;
    EXPECT_NE(saved.find("{TRUE}"), std::string::npos);
    EXPECT_TRUE(dialog.EnableBox().isChecked());
    EXPECT_EQ(grid.GetItemText(6, dlgCfgHotKey::kDescription), QStringLiteral("Theirs"));
    EXPECT_EQ(KeyCell(dialog, 1), QStringLiteral("F6"));
}

// Two programs of the folder bind one key. Program A saves row 12 F7 (buy) while this
// program's dialog shows its own table; this program's row 13 F7 (sell) is then refused
// with the dialog's message, the file holds F7 once, and the dialog shows A's row. The
// keys of the running program follow the file: F7 runs A's line. A save while another
// program holds the file's lock writes nothing and says so.
TEST_F(HotkeyConfig, TwoProgramsBindingOneKeyRefuseTheSecond)
{
    dlgCfgHotKey dialog;
    HotkeyTranslation a{HotkeyTranslation::Empty{}};
    ASSERT_TRUE(a.ReadFile());
    a.SetOn(true);
    a.Rows()[12] = {"Buy F7", "F7", "PRICE=ASK;SHARE=100;BUY", 12};
    ASSERT_TRUE(a.WriteFile());

    constexpr uint32_t kF7 = 0x76;
    std::string name;
    Table().ResetKeyState();
    ASSERT_EQ(Table().TrackKey(HotkeyTranslation::KeyDown, kF7, false, {}, name), 1);
    EXPECT_EQ(Table().GetCommand(name), "PRICE=ASK;SHARE=100;BUY");
    Table().TrackKey(HotkeyTranslation::KeyUp, kF7, false, {}, name);

    CGridCtrl& grid = dialog.Grid();
    grid.SetItemText(14, dlgCfgHotKey::kDescription, QStringLiteral("Sell F7"));
    grid.SetItemText(14, dlgCfgHotKey::kCommand, QStringLiteral("PRICE=BID;SHARE=100;SELL"));
    PressIn(dialog, 13, Qt::Key_F7);
    ASSERT_EQ(KeyCell(dialog, 13), QStringLiteral("F7"));
    const std::string theirs = dir.ReadFile("HotKey.cfg");
    EXPECT_FALSE(dialog.OnSaveKeys());
    EXPECT_EQ(LastMessage(), "The HotKey have been used in No(12)!");
    EXPECT_EQ(dir.ReadFile("HotKey.cfg"), theirs);
    EXPECT_EQ(KeyCell(dialog, 12), QStringLiteral("F7"));

    // Bound to another key, the row is saved beside A's.
    PressIn(dialog, 13, Qt::Key_F8);
    {
        const FileSaveLock held(HotkeyTranslation::FilePath());
        EXPECT_FALSE(dialog.OnSaveKeys());
        EXPECT_EQ(LastMessage(), "HotKey.cfg is being saved by another program: nothing was saved. Your changes stay "
                                 "here; please press Save Keys again.");
        EXPECT_EQ(dir.ReadFile("HotKey.cfg"), theirs);
    }
    ASSERT_TRUE(dialog.OnSaveKeys());
    const std::string saved = dir.ReadFile("HotKey.cfg");
    EXPECT_NE(saved.find(Row(12, "Buy F7", "F7", "PRICE=ASK;SHARE=100;BUY")), std::string::npos);
    EXPECT_NE(saved.find(Row(13, "Sell F7", "F8", "PRICE=BID;SHARE=100;SELL")), std::string::npos);
}

// Another program of the folder saved the table after this one read it: the Hot Key
// dialog and the hot buttons' editor open on the file as it now is.
TEST_F(HotkeyConfig, TheDialogsOpenOnTheTableAnotherProgramSaved)
{
    HotkeyTranslation a{HotkeyTranslation::Empty{}};
    ASSERT_TRUE(a.ReadFile());
    a.SetOn(true);
    a.Rows()[12] = {"Buy F7", "F7", "PRICE=ASK;SHARE=100;BUY", 12};
    ASSERT_TRUE(a.WriteFile());

    DlgCfgHotButtons editor;
    const auto* hotkeys = editor.findChild<QComboBox*>("1804");
    ASSERT_NE(hotkeys, nullptr);
    EXPECT_NE(hotkeys->findText(QStringLiteral("Buy F7")), -1);

    const dlgCfgHotKey dialog;
    EXPECT_EQ(dialog.Grid().GetItemText(13, dlgCfgHotKey::kDescription), QStringLiteral("Buy F7"));
    EXPECT_EQ(dialog.Grid().GetItemText(13, dlgCfgHotKey::kHotKey), QStringLiteral("F7"));
    EXPECT_TRUE(dialog.EnableBox().isChecked());
}

TEST_F(HotkeyConfig, AFailedSaveAnsweredNoLeavesTheFileAndTheKeyMap)
{
    const std::string before = dir.ReadFile("HotKey.cfg");
    Table().SetOn(true);
    Table().RebuildKeyMap();
    {
        dlgCfgHotKey dialog;
        dialog.show();
        dialog.Grid().SetItemText(1, dlgCfgHotKey::kCommand, "SHARE=7");
        dialog.Grid().SetItemText(6, dlgCfgHotKey::kCommand, "NOT A COMMAND;BUY;SELL");
        dialog.Grid().SetItemText(6, dlgCfgHotKey::kHotKey, "F9");
        PressIn(dialog, 30, Qt::Key_F11);
        EXPECT_FALSE(dialog.OnSaveKeys());
        // Row 0 was copied into the table before row 5 failed.
        EXPECT_EQ(Table().Rows()[0].command, "SHARE=7");

        // Cancel keeps it open with the edits; No closes it.
        notify.Script({PromptAnswer::Cancel});
        dialog.reject();
        EXPECT_TRUE(dialog.isVisible());
        notify.Clear();
        notify.Script({PromptAnswer::No});
        dialog.reject();
        EXPECT_FALSE(dialog.isVisible());
        ASSERT_FALSE(notify.Texts().empty());
        EXPECT_EQ(notify.Texts().front(), "Save changed to file?");
    }
    EXPECT_EQ(dir.ReadFile("HotKey.cfg"), before);
    EXPECT_EQ(Table().Rows()[0].command, "PRICE=ASK;BUY");
    EXPECT_EQ(Table().GetCommand("Ctrl+B"), "PRICE=ASK;BUY");
    EXPECT_EQ(Table().GetCommand("F11"), "");
    EXPECT_FALSE(Table().IsOn()); // the file says off
}

// Yes to "Save changed to file?" runs the save and closes, also when the save fails
// (it has said why); the file and the key map stay as they were then.
TEST_F(HotkeyConfig, YesSavesAndClosesWhateverTheOutcome)
{
    const std::string before = dir.ReadFile("HotKey.cfg");
    const struct
    {
        const char* command;
        const char* key;
        bool saved;
    } cases[] = {{"NOT A COMMAND;BUY;SELL", "F9", false}, {"SHARE=9", "F9", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        dir.WriteFile("HotKey.cfg", before);
        Table().Reload();
        notify.Clear();
        dlgCfgHotKey dialog;
        dialog.show();
        dialog.Grid().SetItemText(6, dlgCfgHotKey::kCommand, c.command);
        PressIn(dialog, 5, Qt::Key_F9);
        ASSERT_EQ(KeyCell(dialog, 5), c.key);
        notify.Script({PromptAnswer::Yes});
        dialog.reject();
        EXPECT_FALSE(dialog.isVisible());
        ASSERT_FALSE(notify.Texts().empty());
        EXPECT_EQ(notify.Texts().front(), "Save changed to file?");
        EXPECT_EQ(Table().GetCommand("F9"), c.saved ? c.command : "");
        EXPECT_EQ(dir.ReadFile("HotKey.cfg") == before, !c.saved);
    }
}

// Under a window system a key passes the application's filters twice (on its way to the
// window, then to the focus widget), and the program-wide key tracker sees it too: each
// key is still tracked once, with hot keys off or on. Plain letters are no hot keys.
TEST_F(HotkeyConfig, KeysThroughTheWindowAreCapturedOnce)
{
    InstallHotkeyTracker();
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "hot keys on" : "hot keys off");
        Table().SetOn(on);
        Table().ResetKeyState();
        dlgCfgHotKey dialog;
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, kTestWaitMs));
        dialog.Grid().setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &dialog.Grid(); }, kTestWaitMs));
        QWindow* window = dialog.windowHandle();
        ASSERT_NE(window, nullptr);
        const struct
        {
            int row;
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            const char* cell;
        } cases[] = {
            {20, Qt::Key_F6, Qt::NoModifier, "F6"},
            {21, Qt::Key_G, Qt::ControlModifier, "Ctrl+G"},
            {22, Qt::Key_K, Qt::NoModifier, ""},
            {23, Qt::Key_F2, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+F2"},
            {24, Qt::Key_PageDown, Qt::AltModifier, "Alt+PageDown"},
            {25, Qt::Key_F12, Qt::NoModifier, "F12"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.cell);
            dialog.Grid().SetFocusCell(c.row + 1, dlgCfgHotKey::kHotKey);
            std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> held;
            Qt::KeyboardModifiers down;
            for (const auto& [mod, key] : {std::pair{Qt::AltModifier, Qt::Key_Alt}, std::pair{Qt::ControlModifier, Qt::Key_Control},
                                          std::pair{Qt::ShiftModifier, Qt::Key_Shift}}) {
                if (!(c.mods & mod))
                    continue;
                down |= mod;
                QTest::keyPress(window, key, down);
                held.emplace_back(key, down);
            }
            QTest::keyClick(window, c.key, c.mods);
            for (auto it = held.rbegin(); it != held.rend(); ++it)
                QTest::keyRelease(window, it->first, it->second);
            EXPECT_EQ(KeyCell(dialog, c.row), c.cell);
        }
        dialog.Grid().SetFocusCell(40, dlgCfgHotKey::kHotKey);
        notify.Script({PromptAnswer::No});
        dialog.reject();
    }
}

TEST_F(HotkeyConfig, HotButtonsDrawTheirDefinition)
{
    struct Case
    {
        const char* name;
        int status;
        COLORREF back;
        bool enabled;
        bool cross;
    } cases[] = {
        {"", 1, RGB(0, 200, 0), false, true},  // no caption: disabled, crossed
        {"Go", 0, RGB(0, 200, 0), false, true}, // status 0
        {"Go", 1, RGB(0, 200, 0), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HotButton button;
        button.resize(96, 30);
        HotButtonDef def;
        def.SetName(c.name);
        def.SetStatus(c.status);
        def.SetBackColor(c.back);
        button.SetDef(def);
        EXPECT_EQ(button.isEnabled(), c.enabled);
        const QImage image = button.grab().toImage();
        const QRect cross = button.rect().adjusted(8, 8, -8, -8);
        EXPECT_EQ(QColor(image.pixel(cross.topLeft())) == QColor(Qt::black), c.cross);
        EXPECT_EQ(QColor(image.pixel(cross.bottomRight())) == QColor(Qt::black), c.cross);
        EXPECT_EQ(QColor(image.pixel(4, 4)), ToQColor(c.back));
    }
    // Both colours 0: black text on the system button face.
    HotButton plain;
    plain.resize(96, 30);
    HotButtonDef def;
    def.SetName("Plain");
    def.SetStatus(1);
    def.SetForeColor(0);
    def.SetBackColor(0);
    plain.SetDef(def);
    EXPECT_EQ(plain.GetDef().GetBackColor(), ToColorRef(QApplication::palette().color(QPalette::Button)));
    EXPECT_EQ(QColor(plain.grab().toImage().pixel(4, 4)), QApplication::palette().color(QPalette::Button));
}

TEST_F(HotkeyConfig, HotButtonTipsAndClicks)
{
    struct Case
    {
        int type;
        int value;
        const char* tip;
    } cases[] = {
        {1, 300, "Change share to 300 by pushing this button"},
        {2, 0, "Buy Ask \nPRICE=ASK;BUY, \nYou can also use hotkey <Ctrl+B>"},
        {0, 5, ""},
    };
    int x = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        x += 15; // a move to a new point each time: the pointer stays where it was left
        HotButton button;
        button.resize(96, 30);
        button.show();
        HotButtonDef def;
        def.SetName("Hot");
        def.SetStatus(1);
        def.SetActionType(c.type);
        def.SetActionId(c.value);
        button.SetDef(def);
        EXPECT_EQ(def.GetTooltipText(), c.tip);
        std::vector<std::pair<int, int>> actions;
        button.SetActionHandler([&](int type, int value) { actions.emplace_back(type, value); });
        QTest::mouseMove(&button, QPoint(x, 10));
        EXPECT_TRUE(button.IsTooltipTiming());
        button.OnTooltipTimer();
        EXPECT_EQ(button.Tooltip() != nullptr, *c.tip != '\0');
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(actions, (std::vector<std::pair<int, int>>{{c.type, c.value}}));
        EXPECT_FALSE(button.IsTooltipTiming());
    }
}

// A button that changes the shares puts its ACTID into the share box: one that is no
// share count leaves the button off, named once; a hot-key button's ACTID of -1 is the
// Part's "no row" and loads.
TEST_F(HotkeyConfig, AChangeSharesButtonTakesOnlyAShareCount)
{
    const struct
    {
        const char* type;
        const char* id;
        bool loads;
    } cases[] = {
        {"1", "-1", false}, {"1", "0", false}, {"1", "1", true}, {"1", "2147483647", true}, {"2", "-1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.id);
        ASSERT_EQ(DBHelper::GetInstance().Open(dir.Path()), 1);
        pugi::xml_node element = FindHotButtonElement(2);
        element.child("ACTTYPE").text().set(c.type);
        element.child("ACTID").text().set(c.id);
        notify.Clear();
        HotButtonDefs defs;
        LoadHotButtons(defs);
        if (c.loads) {
            EXPECT_EQ(notify.Texts(), std::vector<std::string>{});
            EXPECT_EQ(std::to_string(defs[2].GetActionId()), c.id);
        } else {
            EXPECT_EQ(notify.Texts(), std::vector<std::string>{"QelConfig.xml, HotButtons, HotButton id=\"2\": ACTID \"" +
                                                               std::string(c.id) +
                                                               "\" is no share count from 1 to 2147483647; Hot Button 3 "
                                                               "stays off."});
            EXPECT_EQ(defs[2].GetActionType(), HotButtonDef::kNoAction);
            EXPECT_EQ(defs[2].GetStatus(), 0);
        }
    }
}

// The hot-button elements a person may have edited: a number that does not read whole
// leaves its button off (no action: "2O" runs no hot-key row 2) and is named once,
// however many windows load the buttons; the other buttons load as they are.
TEST_F(HotkeyConfig, HotButtonNumbersAreReadWholeOrTheButtonStaysOff)
{
    const std::string nbsp = "\xC2\xA0";
    const struct
    {
        const char* child; // the child of button 2 to spoil, or "id"
        std::string text;
        std::string refusal;
    } cases[] = {
        {"ACTID", "2O", "ACTID \"2O\" is no whole number"},
        {"ACTID", "6OO", "ACTID \"6OO\" is no whole number"},
        {"ACTTYPE", "1e0", "ACTTYPE \"1e0\" is no whole number"},
        {"ACTID", "0,500", "ACTID \"0,500\" is no whole number"},
        {"STATUS", "nan", "STATUS \"nan\" is no whole number"},
        {"STATUS", "inf", "STATUS \"inf\" is no whole number"},
        {"ACTID", nbsp + "1", "ACTID \"" + nbsp + "1\" is no whole number"},
        {"ColorFG", "99999999999", "ColorFG \"99999999999\" is no whole number"},
        {"ColorBG", "255x", "ColorBG \"255x\" is no whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.child) + " " + c.text);
        ASSERT_EQ(DBHelper::GetInstance().Open(dir.Path()), 1);
        pugi::xml_node element = FindHotButtonElement(2);
        element.child(c.child).text().set(c.text.c_str());
        notify.Clear();
        HotButtonDefs defs;
        LoadHotButtons(defs);
        LoadHotButtons(defs); // a second window
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{"QelConfig.xml, HotButtons, HotButton id=\"2\": " + c.refusal +
                                                           "; Hot Button 3 stays off."});
        EXPECT_EQ(defs[2].GetName(), "");
        EXPECT_EQ(defs[2].GetActionType(), HotButtonDef::kNoAction);
        EXPECT_EQ(defs[2].GetStatus(), 0);
        EXPECT_EQ(defs[1].GetName(), "Sell 100");
        EXPECT_EQ(defs[3].GetActionId(), 100);
    }
    // An id that does not read names no button: "3O" is no button 3.
    ASSERT_EQ(DBHelper::GetInstance().Open(dir.Path()), 1);
    FindHotButtonElement(3).attribute("id").set_value("3O");
    notify.Clear();
    HotButtonDefs defs;
    LoadHotButtons(defs);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"QelConfig.xml, HotButtons, HotButton id=\"3O\": the id is no "
                                                       "button number from 0 to 4; the element is not read."});
    EXPECT_EQ(defs[3].GetName(), "");
    EXPECT_EQ(defs[4].GetName(), "500 sh");
    EXPECT_FALSE(FindHotButtonElement(3));
}

TEST_F(HotkeyConfig, RightClickEditsOnlyThatButton)
{
    HotButtonDefs shipped;
    LoadHotButtons(shipped);
    ASSERT_EQ(shipped[3].GetName(), "100 sh");
    auto elementText = [](int id) {
        std::string text;
        for (pugi::xml_node child : FindHotButtonElement(id).children())
            text += std::string(child.name()) + "=" + child.text().get() + ";";
        return text;
    };
    std::vector<std::string> before;
    for (int i = 0; i < 5; ++i)
        before.push_back(elementText(i));

    HotButton button;
    button.resize(96, 30);
    button.SetDef(shipped[3]);
    bool shown = false;
    DlgCfgHotButtons::Runner() = [&](DlgCfgHotButtons& editor) {
        shown = true;
        auto* choice = editor.findChild<QComboBox*>("1807");
        EXPECT_EQ(choice->currentText(), "Hot Button 4");
        EXPECT_FALSE(choice->isEnabled());
        auto* name = editor.findChild<QLineEdit*>("1802");
        name->clear();
        QTest::keyClicks(name, "ElevenChars");
        EXPECT_EQ(name->text(), "ElevenChar");
        editor.accept();
        return static_cast<int>(QDialog::Accepted);
    };
    QTest::mouseClick(&button, Qt::RightButton);
    DlgCfgHotButtons::Runner() = [](DlgCfgHotButtons& dialog) { return dialog.exec(); };
    ASSERT_TRUE(shown);
    EXPECT_EQ(button.text(), "ElevenChar");
    for (int i = 0; i < 5; ++i) {
        if (i == 3)
            EXPECT_EQ(elementText(i), "NAME=ElevenChar;ColorFG=0;ColorBG=" + std::to_string(button.GetDef().GetBackColor()) +
                                          ";FONT=;STATUS=1;ACTTYPE=1;ACTID=100;");
        else
            EXPECT_EQ(elementText(i), before[static_cast<size_t>(i)]) << i;
    }
    // Saved in the file, not only in memory.
    EXPECT_NE(dir.ReadFile("QelConfig.xml").find("<NAME>ElevenChar</NAME>"), std::string::npos);
}

// "Change To" takes the whole count: a grouped one is saved whole, letters or a count
// past the field are refused naming the box and nothing is saved.
TEST_F(HotkeyConfig, ChangeToSharesIsSavedAsTypedOrRefused)
{
    HotButtonDefs shipped;
    LoadHotButtons(shipped);
    ASSERT_EQ(shipped[3].GetActionType(), HotButtonDef::kChangeShares);
    ASSERT_EQ(shipped[3].GetActionId(), 100);
    const std::string refusal = "Change To (shares) must be a whole number from 0 to 2147483647.";
    const struct
    {
        const char* typed;
        std::string refusal; // empty: saved
        int saved;
    } cases[] = {
        {"12abc", refusal, 100}, {"99999999999", refusal, 100}, {"1.5", refusal, 100}, {"", refusal, 100},
        {"0,500", refusal, 100}, {"1,000", "", 1000},        {" 250 ", "", 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        notify.Clear();
        HotButton button;
        HotButtonDefs defs;
        LoadHotButtons(defs);
        button.SetDef(defs[3]);
        bool accepted = false;
        DlgCfgHotButtons::Runner() = [&](DlgCfgHotButtons& editor) {
            editor.findChild<QLineEdit*>("1803")->setText(QString::fromLatin1(c.typed));
            editor.accept();
            accepted = editor.result() == QDialog::Accepted;
            // A refused box keeps the dialog open: the user then cancels.
            return static_cast<int>(accepted ? QDialog::Accepted : QDialog::Rejected);
        };
        QTest::mouseClick(&button, Qt::RightButton);
        DlgCfgHotButtons::Runner() = [](DlgCfgHotButtons& dialog) { return dialog.exec(); };
        EXPECT_EQ(accepted, c.refusal.empty());
        EXPECT_EQ(notify.Texts(), c.refusal.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.refusal});
        HotButtonDefs stored;
        LoadHotButtons(stored);
        EXPECT_EQ(stored[3].GetActionType(), HotButtonDef::kChangeShares);
        EXPECT_EQ(stored[3].GetActionId(), c.saved);
        EXPECT_EQ(button.GetDef().GetActionId(), c.saved);
    }

    // Moving to another button with a refused count stays on the button.
    DlgCfgHotButtons editor;
    editor.SetDefs(shipped);
    auto* choice = editor.findChild<QComboBox*>("1807");
    choice->setCurrentIndex(3);
    Q_EMIT choice->activated(3);
    editor.findChild<QLineEdit*>("1803")->setText("12abc");
    notify.Clear();
    choice->setCurrentIndex(0);
    Q_EMIT choice->activated(0);
    EXPECT_EQ(editor.Shown(), 3);
    EXPECT_EQ(choice->currentIndex(), 3);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{refusal});
    EXPECT_EQ(editor.GetDef(3).GetActionId(), 100);
}

TEST_F(HotkeyConfig, AnUnknownHotKeyDescriptionIsRefused)
{
    DlgCfgHotButtons editor;
    HotButtonDefs defs;
    LoadHotButtons(defs);
    editor.SetDefs(defs);
    auto* hotkey = editor.findChild<QComboBox*>("1804");
    EXPECT_EQ(hotkey->count(), 4); // the rows with a description
    EXPECT_EQ(hotkey->currentText(), "Buy Ask"); // button 1 runs row 0
    editor.findChild<QRadioButton*>("1023")->click();
    hotkey->setEditText("Nope");
    editor.accept();
    EXPECT_EQ(LastMessage(), "Nope, Hot Key doesn't exist!");
    EXPECT_EQ(editor.GetDef(0).GetActionType(), 2);
    EXPECT_EQ(editor.GetDef(0).GetActionId(), -1);
    // A missing element: nothing written, a log line instead.
    HotButtonDef stray;
    stray.SetId(7);
    EXPECT_FALSE(SaveHotButton(stray));
}

// The configuration, and the hot-key table in it, is built once per process, the first
// time anything asks for it. A HotKey.cfg that does not read, a line or the whole file, is
// told in a box once the event loop runs, not while the configuration is being built; a key
// pressed while the box is up reaches the tracker, which asks for the configuration. Each
// case runs in a process of its own, where the configuration is not built yet; a process
// that hangs on the configuration's construction is ended by the alarm and fails.
struct UnreadHotkeyFile {
    const char* name;
    bool folder;               // HotKey.cfg is a folder, else the bad line below
    const char* shownStart;    // the box's text starts so (after the program directory)
    const char* f2Command;     // what F2 gives once the box is closed
};

class HotkeyFileAtStart : public ::testing::TestWithParam<UnreadHotkeyFile>
{
};

TEST_P(HotkeyFileAtStart, IsToldAfterTheBuildAndAKeyPressedInTheBoxIsTracked)
{
    const UnreadHotkeyFile c = GetParam();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(120);
            TempProgramDir dir;
            if (c.folder)
                std::filesystem::create_directory(dir.File("HotKey.cfg"));
            else
                dir.WriteFile("HotKey.cfg", "{TRUE}\r\n\"1O\"   \"rowO\"   \"Alt+1\"   \"SHARE=100\"\r\n" +
                                                Row(1, "Buy", "F2", "BUY"));
            QtUserNotify boxes;
            SetUserNotify(&boxes);
            InstallHotkeyTracker();
            bool built = false;
            bool shownAfterBuild = false;
            QString shown;
            QString command;
            // While the box is up: F2 pressed in it, then Enter closes it.
            QTimer keys;
            keys.setInterval(0);
            QObject::connect(&keys, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box)
                    return;
                keys.stop();
                shownAfterBuild = built;
                shown = box->text();
                QTest::keyClick(box, Qt::Key_F2);
                const QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
                command = HotkeyCommandOf(press);
                QTest::keyClick(box, Qt::Key_Return);
            });
            keys.start();
            GetClientConfig();
            built = true;
            for (int i = 0; i < 10 && shown.isEmpty(); ++i)
                QCoreApplication::processEvents();
            SetUserNotify(nullptr);
            const QString start = c.folder ? QString::fromStdString(dir.File("HotKey.cfg")) + c.shownStart
                                           : QString::fromUtf8(c.shownStart);
            const bool named = shown.startsWith(start);
            std::fprintf(stderr, "after build %d, shown \"%s\", F2 gives \"%s\"\n", shownAfterBuild, qPrintable(shown),
                         qPrintable(command));
            std::filesystem::remove_all(dir.Path()); // _exit runs no destructor
            _exit(shownAfterBuild && named && command == c.f2Command ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "after build 1");
}

INSTANTIATE_TEST_SUITE_P(
    HotkeyFile, HotkeyFileAtStart,
    ::testing::Values(UnreadHotkeyFile{"BadLine", false, "HotKey.cfg line 2  error:\"1O\"", "BUY"},
                      UnreadHotkeyFile{"Folder", true, " is not read (", ""}),
    [](const ::testing::TestParamInfo<UnreadHotkeyFile>& info) { return std::string(info.param.name); });

} // namespace
