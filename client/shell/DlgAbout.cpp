/*
 * Builds the whole dialog in its constructor: the program's caption in enlarged bold type, the
 * version taken from the client configuration, and an OK button that closes it. The version is
 * read once, so an open dialog does not follow later changes.
 */
#include "client/shell/DlgAbout.h"

#include "client/shell/LangUi.h"
#include "core/ClientConfig.h"
#include "core/IUserNotify.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DlgAbout::DlgAbout(QWidget* parent)
    : QDialog(parent),
      nameLabel(new QLabel(QString::fromUtf8(kProgramCaption), this)),
      versionLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("DlgAbout"));
    setWindowTitle(QStringLiteral("About %1").arg(QString::fromUtf8(kProgramCaption)));
    nameLabel->setObjectName(QStringLiteral("name"));
    QFont bigger = nameLabel->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.5);
    bigger.setBold(true);
    nameLabel->setFont(bigger);
    versionLabel->setObjectName(QStringLiteral("version"));
    versionLabel->setText(
        QStringLiteral("Version %1").arg(QString::fromStdString(Config::DottedVersion(GetClientConfig().versionText))));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("IDOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nameLabel);
    layout->addWidget(versionLabel);
    layout->addWidget(buttons);
    // Replaces the standard button text that Qt supplied with the one looked up under "ok", so it
    // has to follow the button's creation.
    SetWndLangText(ok, "ok");
}
