/*
 * Announces a new version with its release notes and passes the user's answer to the manager: skip
 * it, be reminded later or download now. OnInitDialog takes the version and the notes from the
 * manager, which must have them by then. Each answer calls the manager first, then hides the
 * dialog and queues its deletion.
 */
#include "client/update/dlgUpgradeInfo.h"

#include "client/update/CUpdateHelper.h"
#include "client/update/UpdateManifest.h"
#include "core/ActionLog.h"
#include "ui/controls/FontManager.h"
#include "ui/controls/MultiLineEdit.h"
#include "ui/GdiQt.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* Button(QWidget* parent, const char* id, const char* text)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(id));
    // Push buttons in a dialog are auto-default unless told otherwise, and one with the focus
    // would take over the Enter key from the default button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

dlgUpgradeInfo::dlgUpgradeInfo(CUpdateHelper& manager, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_manager(manager)
{
    setObjectName(QStringLiteral("dlgUpgradeInfo"));
    setWindowTitle(QStringLiteral("Update Notice"));
    setAttribute(Qt::WA_DeleteOnClose);

    headline = new QLabel(this);
    headline->setObjectName(QStringLiteral("2113"));
    auto* notesTitle = new QLabel(QStringLiteral("Release Notes:"), this);
    notes = new MultiLineEdit(this);
    notes->setObjectName(QStringLiteral("1025"));
    notes->setReadOnly(true);
    notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notes->setMinimumSize(378, 138);
    skipButton = Button(this, "2117", "Skip This Version");
    // Enter therefore means skipping the version, not installing it.
    skipButton->setDefault(true);
    remindButton = Button(this, "2118", "Remind me later");
    updateButton = Button(this, "2119", "Update Now");
    connect(skipButton, &QPushButton::clicked, this, &dlgUpgradeInfo::OnSkipVersion);
    connect(remindButton, &QPushButton::clicked, this, &dlgUpgradeInfo::OnRemindLater);
    connect(updateButton, &QPushButton::clicked, this, &dlgUpgradeInfo::OnUpdateNow);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(headline);
    layout->addWidget(notesTitle);
    layout->addWidget(notes, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(skipButton);
    buttons->addStretch(1);
    buttons->addWidget(remindButton);
    buttons->addStretch(1);
    buttons->addWidget(updateButton);
    layout->addLayout(buttons);
}

void dlgUpgradeInfo::OnInitDialog()
{
    headline->setFont(ToQFont(*FontManager::Instance().GetFont(FontManager::UpdateDialog)));
    // The pointer from c_str is used within this one expression, so it stays valid even if the
    // version is returned as a temporary.
    headline->setText(QString::asprintf("A new version %s of Quillan is here.", m_manager.GetManifestVersion().c_str()));
    // The edit keeps a line break as one character.
    QString text = QString::fromStdString(ReleaseNoteText(m_manager.GetReleaseNote()));
    // A note "Fixes\r\nCharts", its break written as four characters, has a real carriage return
    // and line feed by now and keeps just the line feed here.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    notes->setPlainText(text);
}

void dlgUpgradeInfo::OnSkipVersion()
{
    m_manager.SkipVersion();
    Destroy();
}

void dlgUpgradeInfo::OnRemindLater()
{
    m_manager.RemindLater();
    Destroy();
}

void dlgUpgradeInfo::OnUpdateNow()
{
    // Logged before the call, so the choice is on record whatever the download does.
    GetActionLog().Write(1, "Update now..");
    m_manager.StartDownload();
    Destroy();
}

// The deletion waits for the event loop because the callers are slots of the dialog's own buttons.
void dlgUpgradeInfo::Destroy()
{
    hide();
    deleteLater();
}

void dlgUpgradeInfo::closeEvent(QCloseEvent* event)
{
    // Refusing the close keeps the notice open, and leaves its deletion to Destroy rather than to
    // WA_DeleteOnClose.
    event->ignore();
}
