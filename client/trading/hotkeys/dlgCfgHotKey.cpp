/*
 * Lets the user edit the hot-key table in a grid and saves it without losing what another program
 * wrote to the same file. The grid is a working copy, and m_shown and m_shownOn remember what it
 * was filled with, so a save can tell the user's changes from untouched rows. Keys for the HOT KEY
 * column are caught by an application-wide event filter rather than typed. Saving merges with the
 * file under a lock, checks the rows, and only then writes. Closing reloads the shared table, so
 * edits that were not saved do not stay in use.
 */
#include "client/trading/hotkeys/dlgCfgHotKey.h"

#include "client/shell/HotkeyKeyEvents.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/FileSaveLock.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "core/text/strfuncs.h"
#include "ui/grid/CCellRange.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"
#include "ui/grid/GridHeaderFont.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

std::string Text(const CGridCtrl& grid, int row, int col)
{
    return grid.GetItemText(row, col).toStdString();
}

// The format must take one %s and then one %d, in that order; a result beyond 599 characters is
// cut.
std::string Format(const char* format, const std::string& text, int line)
{
    char buffer[600];
    std::snprintf(buffer, sizeof buffer, format, text.c_str(), line);
    return buffer;
}

void Tell(const std::string& text)
{
    ShowMessage(text);
}

// The row number is left out: only the three fields the user can change decide whether a row was
// edited.
bool SameRow(const HotkeyEntry& a, const HotkeyEntry& b)
{
    return a.description == b.description && a.hotKey == b.hotKey && a.command == b.command;
}

// A language text replaces the caption only when it has one.
template <class Apply>
void LangOr(const char* key, Apply apply)
{
    const std::string text = GetLangText(key);
    if (!text.empty())
        apply(QString::fromStdString(text));
}

// The id becomes the object name, by which ApplyLanguage finds the button again. Auto-default is
// off, so that Enter goes to Save Keys, the one default button, and not to whichever button has
// the focus.
QPushButton* Button(QWidget* parent, int id, const char* text)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

QLabel* Label(QWidget* parent, int id, const char* text)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::number(id));
    return label;
}

} // namespace

dlgCfgHotKey::dlgCfgHotKey(QWidget* parent) : QDialog(parent)
{
    GetActionLog().Write(0, "Open hotkey config..");
    setObjectName(QStringLiteral("dlgCfgHotKey"));
    setWindowTitle(QStringLiteral("Hot Key Configure"));
    setSizeGripEnabled(true);

    // One row more than the table for the headings, so table row 0 sits in grid row 1. This shift
    // by one runs through all the code below.
    m_grid = new CGridCtrl(kRows + 1, 4, 1, 0, this);
    m_grid->Create(QRect(0, 0, 560, 360), this, kGridId);
    m_grid->setObjectName(QString::number(kGridId));
    m_grid->SetEditable(true);
    // The dialog opens on the file as it now is.
    GetClientConfig().hotkeys.FollowFile();
    FillGrid();

    m_enable = new QCheckBox(QStringLiteral("Enable Hot Key"), this);
    m_enable->setObjectName(QStringLiteral("1382"));
    m_enable->setChecked(GetClientConfig().hotkeys.IsOn());
    // `clicked` comes from the user only and not from setChecked, so the box being set by code
    // does not count as an unsaved change.
    connect(m_enable, &QCheckBox::clicked, this, [this] { m_saved = false; });

    QPushButton* save = Button(this, 1178, "Save Keys");
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, [this] { OnSaveKeys(); });
    QPushButton* remove = Button(this, 1144, "Delete a key");
    connect(remove, &QPushButton::clicked, this, [this] { OnDeleteKey(); });
    QPushButton* info = Button(this, 2150, "Info");
    connect(info, &QPushButton::clicked, this, [this] { OnInfo(); });
    QPushButton* cancel = Button(this, 2, "Cancel");
    connect(cancel, &QPushButton::clicked, this, &dlgCfgHotKey::reject);

    auto* group = new QGroupBox(QStringLiteral("Action on Grid"), this);
    group->setObjectName(QStringLiteral("1847"));
    auto* steps = new QVBoxLayout(group);
    steps->addWidget(Label(group, 1848, "Input a hotkey:"));
    steps->addWidget(Label(group, 1849, "Select the cell of grid"));
    steps->addWidget(Label(group, 1850, "click on keyboard"));
    steps->addWidget(Label(group, 1851, "Modify:"));
    steps->addWidget(Label(group, 1852, " Comment on Grid"));

    auto* side = new QVBoxLayout;
    side->addWidget(m_enable);
    side->addWidget(save);
    side->addWidget(remove);
    side->addWidget(info);
    side->addWidget(group);
    side->addStretch();
    side->addWidget(cancel);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_grid, 0, 0);
    layout->addLayout(side, 0, 1);
    layout->setColumnStretch(0, 1);
    resize(760, 420);
    ApplyLanguage();

    // Installed last, this filter sees keys before the program-wide hot-key filters.
    qApp->installEventFilter(this);
}

dlgCfgHotKey::~dlgCfgHotKey()
{
    // Removed first, so no key event reaches the dialog while it is being taken down.
    qApp->removeEventFilter(this);
    GetActionLog().Write(0, "Close hotkey config..");
}

// Copies the shared table into the grid and makes it the new baseline for the next save. Used on
// opening and after a successful save; calling it at another time would overwrite the user's
// edits.
void dlgCfgHotKey::FillGrid()
{
    const char* headers[] = {"No", "DESCRIPTION", "HOT KEY          ", "COMMANDS                    .             .             ."};
    const char* keys[] = {"number", "name", "hotkey", "command"};
    for (int col = 0; col < 4; ++col) {
        m_grid->SetItemText(0, col, QString::fromLatin1(headers[col]));
        LangOr(keys[col], [&](const QString& text) { m_grid->SetItemText(0, col, text); });
    }
    SetGridHeaderFont(*m_grid, 0, 3, true);
    const auto& rows = GetClientConfig().hotkeys.Rows();
    for (int r = 1; r <= kRows; ++r) {
        const HotkeyEntry& entry = rows[static_cast<size_t>(r - 1)];
        m_grid->SetItemText(r, kNumber, QString::number(r - 1));
        m_grid->SetItemText(r, kDescription, QString::fromStdString(entry.description));
        m_grid->SetItemText(r, kHotKey, QString::fromStdString(entry.hotKey));
        m_grid->SetItemText(r, kCommand, QString::fromStdString(entry.command));
        // The flag is added to the cell's state so that its other flags stay. HOT KEY is read-only
        // for typing, yet SetHotKeyCell still writes it from code.
        m_grid->SetItemState(r, kNumber, m_grid->GetItemState(r, kNumber) | GVIS_READONLY);
        m_grid->SetItemState(r, kHotKey, m_grid->GetItemState(r, kHotKey) | GVIS_READONLY);
    }
    m_grid->AutoSizeColumns();
    m_shown = rows;
    m_shownOn = GetClientConfig().hotkeys.IsOn();
}

void dlgCfgHotKey::ApplyLanguage()
{
    LangOr("hotkey_config", [this](const QString& text) { setWindowTitle(text); });
    const std::pair<const char*, const char*> texts[] = {{"1382", "enable_hotkey"}, {"1847", "action_grip"}, {"1848", "input_hotkey"},
                                                         {"1849", "select_cell"},   {"1850", "click_key"},   {"1851", "modify"},
                                                         {"1852", "command_grip"},  {"1178", "save"},        {"1144", "delete"},
                                                         {"2", "cancel"}};
    for (const auto& [id, key] : texts) {
        QWidget* control = findChild<QWidget*>(QString::fromLatin1(id));
        LangOr(key, [control](const QString& text) {
            // The check box and the push buttons share QAbstractButton, so one branch serves both.
            // If no control has the name, all three casts give null and the text is dropped.
            if (auto* button = qobject_cast<QAbstractButton*>(control))
                button->setText(text);
            else if (auto* label = qobject_cast<QLabel*>(control))
                label->setText(text);
            else if (auto* group = qobject_cast<QGroupBox*>(control))
                group->setTitle(text);
        });
    }
}

// Sees the events of the whole application, so it first lets through whatever is not a key going
// to the grid while the focus cell is in the HOT KEY column.
bool dlgCfgHotKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QDialog::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // The grid's child widgets, such as an open cell editor, count as the grid too.
    const bool onGrid = widget && (widget == m_grid || m_grid->isAncestorOf(widget));
    // Escape is never captured, so it keeps its usual effect and cannot be set as a hot key here.
    if (!onGrid || m_grid->GetFocusCell().col != kHotKey || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        return QDialog::eventFilter(watched, event);
    // Every key in the HOT KEY column is the key being captured.
    const QString name = CaptureHotkeyEvent(*event);
    if (!name.isEmpty())
        SetHotKeyCell(name);
    // Swallowed even when no name came out, releases included; otherwise the key would go on to
    // the grid or fire a hot key while it is being assigned.
    return true;
}

// Puts a captured key into the focused row, unless the row is no table row, the key is reserved,
// or another row has it. A refusal leaves the cell and the saved state as they were.
void dlgCfgHotKey::SetHotKeyCell(const QString& name)
{
    const int row = m_grid->GetFocusCell().row;
    if (row < 1 || row > kRows) {
        Tell(GetLangTextDef("select_item", "Please select item!"));
        return;
    }
    if (name == QLatin1String("Shift+4") || name == QLatin1String("Shift+=")) {
        Tell("'Shift+4' or '$' and 'Shift+=' or '+' key are reserved keys, \nPlease choose a different hotkey!");
        return;
    }
    for (int r = 1; r <= kRows; ++r) {
        // Compares with the grid, so keys not yet saved count too. The focused row is skipped,
        // which lets the user press the key it already has.
        if (r != row && m_grid->GetItemText(r, kHotKey) == name) {
            char text[100];
            // The number shown is the No column, one less than the grid row: a clash in grid row 3
            // is reported as No(2).
            std::snprintf(text, sizeof text, "The HotKey have been used in No(%d)!", m_grid->GetItemText(r, kNumber).toInt());
            Tell(text);
            return;
        }
    }
    m_grid->SetItemText(row, kHotKey, name);
    m_grid->RedrawCell(row, kHotKey);
    m_saved = false;
}

void dlgCfgHotKey::OnDeleteKey()
{
    const CCellRange range = m_grid->GetSelectedCellRange();
    // Clamped to the table rows, so a selection of grid rows 0 to 2 clears the keys of rows 1 and
    // 2 and leaves the headings alone. Description and command stay.
    for (int r = std::max(1, range.GetMinRow()); r <= std::min(kRows, range.GetMaxRow()); ++r) {
        m_grid->SetItemText(r, kHotKey, QString());
        m_grid->RedrawCell(r, kHotKey);
    }
    m_saved = false;
}

// Saves in stages: command lengths, lock, merge with the file, checks row by row, write. It
// returns true only once the file is written; on false the dialog stays open with the user's
// edits, and m_saved keeps its value.
bool dlgCfgHotKey::OnSaveKeys()
{
    // A cell still being edited has to hand its text to the grid first, or the save would read the
    // old text.
    m_grid->EndEditing();
    for (int r = 1; r <= kRows; ++r) {
        const std::string command = Text(*m_grid, r, kCommand);
        // Counted in UTF-8 bytes, so a non-ASCII character takes more than one. A long command is
        // refused, while a long description or key is cut to its limit further down.
        if (command.size() > HotkeyTranslation::kCommandMax) {
            Tell(Format("The commands should be less than 100 characters, you have %s at line %d", command, m_grid->GetItemText(r, kNumber).toInt()));
            return false;
        }
    }
    // The rows are checked and written on the file as it now is, under its lock: the rows
    // this user left as shown take what another program of the folder saved meanwhile
    // (shown from now on), and a key or a name is checked against those too.
    const FileSaveLock lock(HotkeyTranslation::FilePath());
    // The lock object lives until the function returns, so reading, merging, checking and writing
    // all happen within its scope.
    if (lock.Busy()) {
        Tell("HotKey.cfg is being saved by another program: nothing was saved. Your changes stay here; please press "
             "Save Keys again.");
        return false;
    }
    // Read into a separate table, so the one in use is still untouched while the rows are merged.
    HotkeyTranslation file{HotkeyTranslation::Empty{}};
    const bool read = file.ReadFile();
    std::array<HotkeyEntry, kRows> rows;
    std::array<bool, kRows> changed{};
    for (int r = 1; r <= kRows; ++r) {
        const size_t i = static_cast<size_t>(r - 1);
        HotkeyEntry typed{Text(*m_grid, r, kDescription).substr(0, HotkeyTranslation::kDescriptionMax),
                          Text(*m_grid, r, kHotKey).substr(0, HotkeyTranslation::kHotKeyMax), Text(*m_grid, r, kCommand),
                          r - 1};
        // Edited means different from what the grid was filled with, not from the file. If the
        // user and another program both changed a row, the user's version is taken.
        changed[i] = !SameRow(typed, m_shown[i]);
        // Without a readable file there is nothing to merge with, so the grid's rows are taken as
        // they are.
        if (changed[i] || !read) {
            rows[i] = std::move(typed);
            continue;
        }
        // The baseline moves along with the row. Otherwise a second try after a refused save would
        // take the other program's text for an edit by this user.
        rows[i] = m_shown[i] = file.Rows()[i];
        m_grid->SetItemText(r, kDescription, QString::fromStdString(rows[i].description));
        m_grid->SetItemText(r, kHotKey, QString::fromStdString(rows[i].hotKey));
        m_grid->SetItemText(r, kCommand, QString::fromStdString(rows[i].command));
    }
    // The same merge for the check box: the file's setting is taken only if the user left the box
    // as it was shown.
    if (read && m_enable->isChecked() == m_shownOn) {
        m_enable->setChecked(file.IsOn());
        m_shownOn = file.IsOn();
    }
    m_grid->Refresh();
    // Row by row as the table takes them: a row that fails ends the save, and the table
    // returns to the file's rows when the dialog closes.
    HotkeyTranslation& table = GetClientConfig().hotkeys;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int line = static_cast<int>(i);
        const HotkeyEntry& row = rows[i];
        // The file has no escaping: a quote inside a field would cut it on reading, and a
        // line break would split the row's line.
        if ((row.description + row.hotKey + row.command).find_first_of("\"\r\n") != std::string::npos) {
            char text[120];
            std::snprintf(text, sizeof text, "A '\"' or a line break cannot be used in a hot key at line %d", line);
            Tell(text);
            return false;
        }
        // A command without a key is accepted; only a key with nothing to run is refused.
        if (!row.hotKey.empty() && row.command.empty()) {
            char text[100];
            std::snprintf(text, sizeof text, "Please also fill out the hotkey's command field at line %d", line);
            Tell(text);
            return false;
        }
        table.Rows()[i] = row;
        if (!HotkeyTranslation::CheckCommand(row.command)) {
            Tell(Format("Invalid command, \"%s\" at line %d \nRoutes must be set to stop order route for stop orders.\nAlso the SELL, BUY, "
                        "SHORT, EXSHORT, STOPSELL, STOPBUY, STOPSHORT and STOPEXSHORT \ncommands must be place at the end.",
                        row.command, line));
            return false;
        }
        // Looking only at earlier rows compares each pair once, and those rows have already passed
        // their own checks.
        for (size_t j = 0; j < i; ++j) {
            // A pair the file holds as it is stays the file's.
            if (!changed[i] && !changed[j])
                continue;
            // Names clash regardless of case, so "Buy" and "BUY" count as one, while keys must
            // match exactly. Empty names and keys may repeat.
            if (!row.description.empty() && EqualNoCase(row.description, rows[j].description)) {
                const size_t refused = changed[i] ? i : j;
                // Cleared only in the shared table; the grid keeps the typed name for the user to
                // correct.
                table.Rows()[refused].description.clear();
                Tell(Format("\"%s\" at line %d is already assigned! \nThe hotkey name must be unique. ",
                            rows[refused].description, static_cast<int>(refused)));
                return false;
            }
            if (!row.hotKey.empty() && row.hotKey == rows[j].hotKey) {
                char text[100];
                // Names the other row, not the edited one: with row 2 edited and row 7 from the
                // file, the message says No(7).
                std::snprintf(text, sizeof text, "The HotKey have been used in No(%d)!", static_cast<int>(changed[i] ? j : i));
                Tell(text);
                return false;
            }
        }
    }
    // Set only after all rows have passed, so a refused row leaves hot keys switched on or off as
    // before.
    table.SetOn(m_enable->isChecked());
    if (!table.WriteFile())
        return false;
    // Shows the table as saved, with cut descriptions and keys, and makes it the baseline for the
    // next save.
    FillGrid();
    m_saved = true;
    return true;
}

void dlgCfgHotKey::OnInfo()
{
    Tell("HR: High range for Implement Range.\nLR: Low range for Implement Range.\n\nUpdateBid: Apply bid price at first and the current "
         "value in the box for second time and after.\nUpdateAsk: Apply ask price at first and the current value in the box for "
         "second time and after.\n\nNote: For average cost, the box will be cleared if no position.");
}

// Asks about unsaved changes and tells whether the dialog may close. Only a Yes or No answer lets
// it go on; cancelling leaves both dialog and table alone.
bool dlgCfgHotKey::MayClose()
{
    if (!m_saved) {
        switch (ShowMessage(GetLangTextDef("save_change", "Save changed to file?"), PromptButtons::YesNoCancel)) {
        case PromptAnswer::Yes:
            // Closes whatever the save's outcome; a failed save has said why.
            OnSaveKeys();
            break;
        case PromptAnswer::No:
            break;
        default:
            return false;
        }
    }
    HotkeyTranslation& table = GetClientConfig().hotkeys;
    // Runs on each way out, also with nothing to save, since an earlier refused save may have left
    // rows in the shared table.
    table.Reload();
    table.ResetKeyState();
    return true;
}

void dlgCfgHotKey::reject()
{
    // Once closing is agreed the flag stays set, so the question is not asked twice:
    // QDialog::closeEvent itself calls reject().
    if (m_closing || MayClose()) {
        m_closing = true;
        QDialog::reject();
    }
}

void dlgCfgHotKey::closeEvent(QCloseEvent* event)
{
    if (m_closing || MayClose()) {
        m_closing = true;
        QDialog::closeEvent(event);
        return;
    }
    // An ignored close event keeps the dialog open with its edits.
    event->ignore();
}

void RunHotKeyConfig(QWidget* parent)
{
    // Modal and on the stack: the call returns after the dialog closes, and its destructor then
    // takes the key filter off the application.
    dlgCfgHotKey dialog(parent);
    dialog.exec();
}
