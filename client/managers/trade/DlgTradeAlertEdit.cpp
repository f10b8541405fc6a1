/*
 * Edits a sound file path and an on/off switch held as plain values beside the controls.
 * InitDialog copies the values into the controls once, Browse changes only the edit box, and Apply
 * copies the controls back into the values; accept is Apply followed by closing. The setters,
 * caption included, must therefore run before the first exec or InitDialog.
 */
#include "client/managers/trade/DlgTradeAlertEdit.h"

#include "client/managers/trade/DialogButton.h"
#include "client/shell/FileDialogs.h"
#include "client/shell/LangUi.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "ui/controls/PathText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Longest piece of the edit's text, in characters, that Browse passes on as the starting path.
constexpr int kStartPathLimit = 500;

void WarnTooLong()
{
    ShowMessage(GetLangTextDef("file_2long", "Filename is too long!"));
}

} // namespace

DlgTradeAlertEdit::DlgTradeAlertEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgTradeAlertEdit"));
    setWindowTitle(QStringLiteral("Trade's Alert Edit"));

    auto* label = new QLabel(QStringLiteral("Beeper File"), this);
    label->setObjectName(QStringLiteral("1689"));
    SetWndLangText(label, "beeper_file");
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("1436"));
    m_edit->setMinimumWidth(240);
    QPushButton* browse = MakeDialogButton("1438", "Browse", "browse", this);
    // Both radio buttons have the dialog as parent, which makes Qt treat them as one exclusive
    // pair.
    m_on = new QRadioButton(QStringLiteral("Turn On"), this);
    m_on->setObjectName(QStringLiteral("1022"));
    SetWndLangText(m_on, "turn_on");
    m_off = new QRadioButton(QStringLiteral("Turn Off"), this);
    m_off->setObjectName(QStringLiteral("1023"));
    SetWndLangText(m_off, "turn_off");
    QPushButton* apply = MakeDialogButton("1523", "Apply", "apply", this);
    QPushButton* ok = MakeDialogButton("IDOK", "OK", "ok", this);
    ok->setDefault(true);
    QPushButton* cancel = MakeDialogButton("IDCANCEL", "Cancel", "cancel", this);
    connect(browse, &QPushButton::clicked, this, &DlgTradeAlertEdit::Browse);
    connect(apply, &QPushButton::clicked, this, &DlgTradeAlertEdit::Apply);
    connect(ok, &QPushButton::clicked, this, &DlgTradeAlertEdit::accept);
    connect(cancel, &QPushButton::clicked, this, &DlgTradeAlertEdit::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_edit, 0, 1);
    grid->addWidget(browse, 0, 2);
    auto* switches = new QHBoxLayout;
    switches->addWidget(m_on);
    switches->addWidget(m_off);
    switches->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(apply);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(switches);
    layout->addLayout(buttons);
}

void DlgTradeAlertEdit::InitDialog()
{
    m_initialised = true;
    // A switch value other than 0 shows as on; Apply then stores plain 1, so a 2 comes back as 1.
    m_on->setChecked(m_switch != 0);
    m_off->setChecked(m_switch == 0);
    SetPathText(*m_edit, m_file);
    SetWndLangText(this, "alert_edit");
    // Has to follow the language text, which would otherwise replace the opener's caption.
    if (!m_caption.isEmpty())
        setWindowTitle(m_caption);
}

int DlgTradeAlertEdit::exec()
{
    if (!m_initialised)
        InitDialog();
    return QDialog::exec();
}

// Writes to the stored values at once, so a Cancel afterwards does not take them back.
void DlgTradeAlertEdit::Apply()
{
    m_switch = m_on->isChecked() ? 1 : 0;
    m_file = m_edit->text();
    // A path of 50 characters passes in silence, 51 brings the warning.
    if (m_file.size() >= kFileLimit)
        WarnTooLong();
}

void DlgTradeAlertEdit::Browse()
{
    const QString start = m_edit->text().left(kStartPathLimit);
    // A chooser that has been set takes the place of the file dialog and gets the same shortened
    // start text.
    const QString chosen =
        chooseFile ? chooseFile(start) : filedialogs::OpenFileName(this, QStringLiteral("Open Sound File"), {}, start);
    if (chosen.isEmpty())
        return;
    // Unlike in Apply, a path that is too long is dropped here and the edit keeps its former text.
    if (chosen.size() >= kFileLimit) {
        WarnTooLong();
        return;
    }
    SetPathText(*m_edit, chosen);
}

void DlgTradeAlertEdit::accept()
{
    // Fills the controls first if exec never ran; otherwise Apply would store their blank state
    // over the opener's values.
    if (!m_initialised)
        InitDialog();
    Apply();
    QDialog::accept();
}
