/*
 * Edits one alert in a dialog. The constructor copies the alert's values into the controls, the
 * user works on the controls alone, and accept checks them and writes them back. The alert can be
 * freed while the dialog is open, so no pointer to it is kept: each write fetches it again through
 * m_find and copes with null. Conditions go from the stored comma-separated text into grid rows
 * and back through ComposeRows, with the ID column carrying the field's index. Turn Off Sound and
 * Reset are the exceptions that change the alert at once, before OK.
 */
#include "client/alerts/dlgAlertItemEdit.h"

#include "client/alerts/AlertEditing.h"
#include "client/alerts/AlertSound.h"
#include "client/alerts/dlgConditionEdit.h"
#include "client/managers/trade/DialogButton.h"
#include "client/shell/FileDialogs.h"
#include "client/shell/LangUi.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "core/ProgramDir.h"
#include "platform/ISoundPlayer.h"
#include "ui/controls/PathText.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridHeaderFont.h"
#include "ui/grid/GridLangText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <iterator>

namespace {

struct FlagBoxDef
{
    uint32_t flag;
    const char* id;
    const char* text;
    const char* langKey;
};

// This table drives the creation of the check boxes, their layout and the flags accept writes. A
// flag listed here is overwritten by its box on OK; one without a box, such as kSounding, keeps
// the value the alert has at that moment.
constexpr FlagBoxDef kFlagBoxes[] = {
    {AlertItem::kEnabled, "1382", "Enable", "enable"},
    {AlertItem::kAutoDelete, "1080", "Auto Delete", "auto_delete"},
    {AlertItem::kTriggered, "1440", "Triggered", "trigger"},
    {AlertItem::kRearm, "1444", "Repeat", "repeat"},
    {AlertItem::kPopup, "1434", "Show Alert Window", "show_alert"},
    {AlertItem::kSound, "1435", "Sound", "sound"},
    {AlertItem::kBeep, "1081", "Beep", "beep"},
    {AlertItem::kLoop, "1445", "Loop", "loop"},
};

struct ConditionColumn
{
    const char* title;
    const char* langKey; // null: none
};

// The constructor indexes this by grid column, so the entries stand in column order and there must
// be one for each of the kColumns columns.
constexpr ConditionColumn kConditionColumns[] = {
    {"TYPE ", "type"}, {"Op", "operation"}, {"val", "value"}, {"ID", nullptr}};

// The constructor drops the order parameter when neither of these bits is set, and accept clears
// both.
constexpr uint32_t kOrderBits = AlertItem::kOrderAction | AlertItem::kOrderAction2;

// The longest start of `text` whose UTF-8 form fits `maxBytes` (the stored fields'
// limits are in bytes), cut between characters.
std::string FitBytes(const QString& text, size_t maxBytes)
{
    // With a limit of 2 bytes, "aé" gives "a": the "é" takes two bytes in UTF-8 and would bring
    // the total to 3. The loop stops at the first character that does not fit, so a shorter one
    // after it is not pulled forward.
    std::string out;
    for (qsizetype i = 0; i < text.size();) {
        // A character outside the basic plane is two QChars, and neither half converts to valid
        // UTF-8 alone, so both are taken as one piece.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const std::string piece = text.mid(i, length).toStdString();
        if (out.size() + piece.size() > maxBytes)
            break;
        out += piece;
        i += length;
    }
    return out;
}

// A path the settings file can hold: not too long and no control characters.
bool IsStorablePath(const QString& path)
{
    // The limit counts UTF-16 units, unlike the byte limits of FitBytes. An empty path passes both
    // tests.
    if (path.size() > dlgAlertItemEdit::kMaxSoundPath)
        return false;
    for (const QChar c : path)
        if (c.unicode() < 0x20)
            return false;
    return true;
}

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

QCheckBox* MakeCheckBox(const char* id, const char* text, std::string_view langKey, QWidget* parent)
{
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    box->setObjectName(QString::fromLatin1(id));
    // An empty key leaves the box with its built-in text and no language entry, as for the Send
    // Order box.
    if (!langKey.empty())
        SetWndLangText(box, langKey);
    return box;
}

QLabel* MakeLabel(const char* id, const char* text, std::string_view langKey, QWidget* parent)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(id));
    SetWndLangText(label, langKey);
    return label;
}

} // namespace

dlgAlertItemEdit::dlgAlertItemEdit(const AlertItem& alert, FindAlert find, QWidget* parent)
    : QDialog(parent)
    , m_find(std::move(find))
    , m_orderParameter(alert.orderParameter)
    , m_name(new QLineEdit(this))
    , m_symbol(new QLineEdit(this))
    , m_grid(new CGridCtrlEx(this))
    , m_sound(new QLineEdit(this))
{
    setObjectName(QStringLiteral("dlgAlertItemEdit"));
    setWindowTitle(QStringLiteral("Alert Item Edit"));
    SetWndLangText(this, "alert_item");

    m_name->setObjectName(QStringLiteral("1224"));
    // This limits UTF-16 units while the stored limit is in bytes, so text with accents can still
    // be too long; accept cuts it to size with FitBytes.
    m_name->setMaxLength(static_cast<int>(AlertItem::kMaxName));
    m_symbol->setObjectName(QStringLiteral("1054"));
    m_symbol->setMaxLength(static_cast<int>(AlertItem::kMaxSymbol));
    // textEdited comes only from the user's typing, not from setText, so the handler does not call
    // itself. setText moves the cursor to the end, and without restoring it, typing in the middle
    // of a symbol would jump.
    connect(m_symbol, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int cursor = m_symbol->cursorPosition();
        m_symbol->setText(text.toUpper());
        m_symbol->setCursorPosition(cursor);
    });
    m_sound->setObjectName(QStringLiteral("1436"));
    m_sound->setMinimumWidth(260);

    m_grid->setObjectName(QStringLiteral("1428"));
    m_grid->SetColumnCount(kColumns);
    // Row 0 is the header, so the conditions start at row 1. The row checks and loops in the other
    // methods rely on this.
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(0);
    for (int col = 0; col < kColumns; ++col) {
        m_grid->SetItemText(0, col, QString::fromLatin1(kConditionColumns[col].title));
        if (kConditionColumns[col].langKey)
            SetGridLangText(m_grid, 0, col, kConditionColumns[col].langKey);
    }
    SetGridHeaderFont(*m_grid, 0, kColumns - 1, true);
    m_grid->SetEditable(false);
    m_grid->SetHeaderSort(true);
    m_grid->setMinimumSize(300, 140);
    // A double-click on the header may arrive here as well; OnEditRow turns away row 0 itself.
    connect(m_grid, &CGridCtrl::notification, this, [this](int code, int row, int) {
        if (code == NM_DBLCLK)
            OnEditRow(row);
    });

    QPushButton* add = MakeDialogButton("1429", "Add", "add", this);
    QPushButton* edit = MakeDialogButton("1432", "Edit", "edit", this);
    QPushButton* remove = MakeDialogButton("1430", "Delete", "delete", this);
    QPushButton* fit = MakeDialogButton("1431", "Fit", "fit", this);
    connect(add, &QPushButton::clicked, this, &dlgAlertItemEdit::OnAddRow);
    connect(edit, &QPushButton::clicked, this, [this] { OnEditRow(m_grid->GetFocusCell().row); });
    connect(remove, &QPushButton::clicked, this, &dlgAlertItemEdit::OnDeleteRow);
    connect(fit, &QPushButton::clicked, this, &dlgAlertItemEdit::OnFit);

    for (const FlagBoxDef& def : kFlagBoxes) {
        QCheckBox* box = MakeCheckBox(def.id, def.text, def.langKey, this);
        box->setChecked((alert.flags & def.flag) != 0);
        m_flags[def.flag] = box;
    }
    QPushButton* browse = MakeDialogButton("1438", "Browse", "browse", this);
    QPushButton* preview = MakeDialogButton("1439", "Preview", "preview", this);
    QPushButton* turnOff = MakeDialogButton("1459", "Turn Off Sound", "turn_off_sound", this);
    QPushButton* reset = MakeDialogButton("1448", "Reset", "reset", this);
    connect(browse, &QPushButton::clicked, this, &dlgAlertItemEdit::OnBrowse);
    connect(preview, &QPushButton::clicked, this, &dlgAlertItemEdit::OnPreview);
    connect(turnOff, &QPushButton::clicked, this, &dlgAlertItemEdit::OnTurnOffSound);
    connect(reset, &QPushButton::clicked, this, &dlgAlertItemEdit::OnReset);
    // The order action has no visible controls.
    m_sendOrder = MakeCheckBox("1458", "Send Order", {}, this);
    m_sendOrder->hide();
    QPushButton* orderBrowse = MakeDialogButton("1457", "Browse", {}, this);
    orderBrowse->hide();
    auto* orderText = new QLabel(this);
    orderText->setObjectName(QStringLiteral("1456"));
    orderText->hide();

    QPushButton* ok = MakeDialogButton("IDOK", "OK", "ok", this);
    ok->setDefault(true);
    QPushButton* cancel = MakeDialogButton("IDCANCEL", "Cancel", "cancel", this);
    connect(ok, &QPushButton::clicked, this, &dlgAlertItemEdit::accept);
    connect(cancel, &QPushButton::clicked, this, &dlgAlertItemEdit::reject);

    // Layout: name and symbol, the conditions, the actions, OK and Cancel.
    auto* names = new QGridLayout;
    names->addWidget(MakeLabel("1157", "Name", "name", this), 0, 0);
    names->addWidget(m_name, 0, 1);
    names->addWidget(MakeLabel("1158", "Symbol", "symbol", this), 0, 2);
    names->addWidget(m_symbol, 0, 3);
    auto* define = new QGroupBox(QStringLiteral("Define"), this);
    define->setObjectName(QStringLiteral("1689"));
    SetWndLangText(define, "define");
    auto* rowButtons = new QVBoxLayout;
    for (QPushButton* button : {add, edit, remove, fit})
        rowButtons->addWidget(button);
    rowButtons->addStretch();
    auto* defineLayout = new QHBoxLayout(define);
    defineLayout->addWidget(m_grid, 1);
    defineLayout->addLayout(rowButtons);
    auto* action = new QGroupBox(QStringLiteral("Action"), this);
    action->setObjectName(QStringLiteral("1159"));
    SetWndLangText(action, "action");
    auto* boxes = new QGridLayout;
    for (size_t i = 0; i < std::size(kFlagBoxes); ++i)
        boxes->addWidget(m_flags[kFlagBoxes[i].flag], int(i / 4), int(i % 4));
    auto* sound = new QHBoxLayout;
    sound->addWidget(m_sound, 1);
    sound->addWidget(browse);
    sound->addWidget(preview);
    auto* soundButtons = new QHBoxLayout;
    soundButtons->addWidget(turnOff);
    soundButtons->addWidget(reset);
    soundButtons->addStretch();
    soundButtons->addWidget(m_sendOrder);
    soundButtons->addWidget(orderBrowse);
    soundButtons->addWidget(orderText);
    auto* actionLayout = new QVBoxLayout(action);
    actionLayout->addLayout(boxes);
    actionLayout->addLayout(sound);
    actionLayout->addLayout(soundButtons);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(names);
    layout->addWidget(define, 1);
    layout->addWidget(action);
    layout->addLayout(buttons);

    // The alert's values.
    m_name->setText(Q(alert.name));
    m_symbol->setText(Q(alert.symbol));
    std::string_view list = alert.conditions;
    // Each turn cuts off the text before the next comma, so "a,,b" yields "a", an empty item that
    // is skipped, and "b". Without a further comma, substr takes the whole rest and the list
    // becomes empty, which ends the loop.
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        AlertItem::ConditionParts parts;
        if (item.empty() || !AlertItem::ParseCondition(item, parts))
            continue;
        // The index of the matching field goes into the ID column. The visible title is
        // translated, so it could not serve to find the field again when the rows are composed.
        for (size_t type = 0; type < std::size(AlertItem::kFields); ++type)
            if (parts.field == AlertItem::kFields[type].name)
                AppendRow(Q(TranslateColumnTitle(parts.field)), Q(parts.op), Q(parts.value), int(type));
    }
    // An alert without a sound file shows the default one from the program directory, and OK then
    // stores that path in the alert.
    SetPathText(*m_sound, alert.soundFile.empty() ? Q(ProgramDirectory() + "DefAlert.wav") : Q(alert.soundFile));
    // The parameter survives an edit only if an order bit was set when the editor opened; accept
    // writes back whatever is held here.
    if ((alert.flags & kOrderBits) == 0)
        m_orderParameter = 0;
    m_sendOrder->setChecked(false);
    OnFit();
}

QCheckBox* dlgAlertItemEdit::FlagBox(uint32_t flag) const
{
    // The map is keyed by single flags, so a combination of flags finds nothing and gives null, as
    // does a flag without a box.
    const auto it = m_flags.find(flag);
    return it == m_flags.end() ? nullptr : it->second;
}

void dlgAlertItemEdit::SetRow(int row, const QString& type, const QString& op, const QString& value, int typeNumber)
{
    m_grid->SetItemText(row, kTypeColumn, type);
    m_grid->SetItemText(row, kOperatorColumn, op);
    m_grid->SetItemText(row, kValueColumn, value);
    // Stored as decimal text, which ComposeRows turns back into an index into AlertItem::kFields.
    m_grid->SetItemText(row, kIdColumn, QString::number(typeNumber));
}

void dlgAlertItemEdit::AppendRow(const QString& type, const QString& op, const QString& value, int typeNumber)
{
    SetRow(m_grid->InsertRow(QString()), type, op, value, typeNumber);
}

void dlgAlertItemEdit::OnAddRow()
{
    dlgConditionEdit editor(dlgConditionEdit::Row{}, this);
    // Cancelling, or a result the editor itself calls invalid, leaves the grid as it was.
    if (AlertDialogRunner()(editor) != QDialog::Accepted || !editor.IsValid())
        return;
    const dlgConditionEdit::Row& row = editor.Result();
    AppendRow(row.typeName, row.op, row.value, row.typeNumber);
    m_grid->Refresh();
}

void dlgAlertItemEdit::OnEditRow(int row)
{
    // The row may come from the grid's focus or from a double-click, so the header and rows
    // outside the grid are turned away here.
    if (row < 1 || row >= m_grid->GetRowCount())
        return;
    dlgConditionEdit::Row current;
    // The texts are cut to the condition editor's own limits before they go in. The type is handed
    // over by its title only; its number comes back with the result.
    current.typeName = m_grid->GetItemText(row, kTypeColumn).left(dlgConditionEdit::kMaxTypeName);
    current.op = m_grid->GetItemText(row, kOperatorColumn).left(dlgConditionEdit::kMaxOperator);
    current.value = m_grid->GetItemText(row, kValueColumn).left(dlgConditionEdit::kMaxValue);
    dlgConditionEdit editor(current, this);
    if (AlertDialogRunner()(editor) != QDialog::Accepted || !editor.IsValid())
        return;
    const dlgConditionEdit::Row& edited = editor.Result();
    SetRow(row, edited.typeName, edited.op, edited.value, edited.typeNumber);
    m_grid->RedrawRow(row);
}

void dlgAlertItemEdit::OnDeleteRow()
{
    const int row = m_grid->GetFocusCell().row;
    // The header row must stay, and there may be no condition row in focus.
    if (row < 1 || row >= m_grid->GetRowCount())
        return;
    m_grid->DeleteRow(row);
    m_grid->Refresh();
}

void dlgAlertItemEdit::OnFit()
{
    m_grid->AutoSizeColumns();
    m_grid->Refresh();
}

void dlgAlertItemEdit::OnBrowse()
{
    const QString start = m_sound->text();
    // A chooseFile callback, when set, takes the place of the file dialog. Either way an empty
    // answer means nothing was chosen and the old path stays.
    const QString chosen = chooseFile ? chooseFile(start) : filedialogs::OpenFileName(this, QStringLiteral("Open Sound File"), {}, start);
    if (chosen.isEmpty())
        return;
    if (!IsStorablePath(chosen)) {
        ShowMessage(GetLangTextDef("file_2long", "Filename is too long!"));
        return;
    }
    // Only the text field changes here; the alert gets the path in accept.
    SetPathText(*m_sound, chosen);
}

void dlgAlertItemEdit::OnPreview()
{
    // The preview follows the boxes and the path as they stand in the dialog, not the stored
    // alert. The beep comes first and does not depend on the sound file, so it is heard even when
    // the file has a problem.
    if (m_flags.at(AlertItem::kBeep)->isChecked())
        BeepAlert();
    if (!m_flags.at(AlertItem::kSound)->isChecked())
        return;
    if (const QString problem = SoundFileProblem(m_sound->text()); !problem.isEmpty()) {
        ShowMessage(problem.toStdString());
        return;
    }
    PlayAlertSound(m_sound->text().toStdString());
}

void dlgAlertItemEdit::OnTurnOffSound()
{
    // Takes effect at once, and Cancel does not undo it. A later OK does not undo it either,
    // because accept starts from the alert's current flags and kSounding has no box.
    if (AlertItem* alert = m_find())
        alert->flags &= ~AlertItem::kSounding;
}

void dlgAlertItemEdit::OnReset()
{
    // The box is cleared along with the alert; otherwise OK would write the Triggered flag back
    // from a box that is still ticked.
    m_flags.at(AlertItem::kTriggered)->setChecked(false);
    if (AlertItem* alert = m_find())
        alert->ResetTrigger();
}

bool dlgAlertItemEdit::ComposeRows(std::string& list) const
{
    // On a false return the list may hold the rows before the faulty one, so the caller must not
    // use it. The user has then already seen a message.
    list.clear();
    for (int row = 1; row < m_grid->GetRowCount(); ++row) {
        const QString op = m_grid->GetItemText(row, kOperatorColumn);
        // Trimmed before the length test, so spaces around a value do not count towards the limit.
        const QString value = m_grid->GetItemText(row, kValueColumn).trimmed();
        const int type = m_grid->GetItemText(row, kIdColumn).toInt();
        if (value.size() > kMaxValue) {
            ShowMessage(GetLangTextDef("value_2long", "The value is too long"));
            return false;
        }
        // The stored list separates its conditions with commas.
        if (value.contains(QLatin1Char(','))) {
            ShowMessage("Row " + std::to_string(row) + ", val: \"" + value.toStdString() +
                        "\" holds a comma, which separates an alert's conditions.");
            return false;
        }
        // A row whose number fits no field, or whose parts do not compose below, is left out
        // without a message and does not stop the save.
        if (type < 0 || type >= static_cast<int>(std::size(AlertItem::kFields)))
            continue;
        std::string item;
        if (!AlertItem::ComposeCondition(AlertItem::kFields[type].name, op.toStdString(), value.toStdString(), item))
            continue;
        // Asked before the append, with the length so far and that of the new item, so a refused
        // item is not added.
        if (!ListTakes(list.size(), item.size())) {
            ShowMessage(GetLangTextDef("many_item", "Too many items"));
            return false;
        }
        // The test is on the list and not on the row number, since earlier rows may have been left
        // out: if row 1 is skipped, row 2 starts the list without a comma.
        if (!list.empty())
            list += ',';
        list += item;
    }
    return true;
}

void dlgAlertItemEdit::accept()
{
    // All checks come before the first write, so a failed one leaves the alert unchanged and the
    // dialog open for correction.
    std::string list;
    if (!ComposeRows(list))
        return;
    // The stored "symbol,flags,order" entry separates its fields with commas.
    if (m_symbol->text().contains(QLatin1Char(','))) {
        ShowMessage("Symbol: \"" + m_symbol->text().toStdString() + "\" holds a comma, which separates the alert's "
                    "stored fields.");
        m_symbol->setFocus();
        return;
    }
    if (!IsStorablePath(m_sound->text())) {
        ShowMessage(GetLangTextDef("file_2long", "Filename is too long!"));
        return;
    }
    // Looked up only now, right before the writes, because an alert found when the dialog opened
    // may have been freed since.
    AlertItem* alert = m_find();
    if (!alert) {
        // The alert went while the editor was open (an auto-delete fire).
        QDialog::reject();
        return;
    }
    alert->name = FitBytes(m_name->text(), AlertItem::kMaxName);
    // Upper-cased again because the handler on the field sees typed text only, not the symbol the
    // constructor put in. The cut comes second, as upper-casing can change the length in bytes.
    alert->symbol = FitBytes(m_symbol->text().toUpper(), AlertItem::kMaxSymbol);
    alert->conditions = list;
    // Starting from the alert's current flags keeps the bits without a box as the engine has set
    // them while the dialog was open.
    uint32_t flags = alert->flags & ~kOrderBits;
    for (const auto& [flag, box] : m_flags)
        flags = box->isChecked() ? flags | flag : flags & ~flag;
    // The hidden Send Order box is never ticked, so both order bits stay clear.
    alert->flags = flags;
    // Stored uncut, as IsStorablePath has already limited its length.
    alert->soundFile = m_sound->text().toStdString();
    alert->orderParameter = m_orderParameter;
    // Only the alert in memory has changed by now: saving it and updating the quote subscriptions
    // for a new symbol are not done here.
    QDialog::accept();
}
