/*
 * Collects one server line and hands it out only after its checks pass. OK runs accept, which
 * tests the address, then the note, then the port, and stops at the first failure with the focus
 * on that box. The accessors read m_result, not the boxes, so they stay empty until an OK
 * succeeds.
 */
#include "client/backoffice/cards/DlgAddServer.h"

#include "core/IUserNotify.h"
#include "net/ServerPort.h"
#include "ui/controls/NumberBox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLineEdit* ServerEdit(const char* name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

} // namespace

DlgAddServer::DlgAddServer(QWidget* parent)
    : QDialog(parent), m_address(ServerEdit("1028")), m_port(ServerEdit("1009")), m_note(ServerEdit("1029"))
{
    setWindowTitle(QStringLiteral("Add Server"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("IDOK");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("IDCANCEL");
    connect(buttons, &QDialogButtonBox::accepted, this, &DlgAddServer::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Address"), m_address);
    form->addRow(QStringLiteral("Port"), m_port);
    form->addRow(QStringLiteral("Note"), m_note);
    form->addRow(buttons);
}

bool DlgAddServer::AddressFits() const
{
    // Only the number of characters is checked, not the form of the address: 3 and 20 pass, 2 and
    // 21 do not.
    const qsizetype length = m_address->text().size();
    return length >= 3 && length <= 20;
}

bool DlgAddServer::NoteFits() const
{
    return m_note->text().size() < 21;
}

void DlgAddServer::accept()
{
    if (!AddressFits()) {
        ShowMessage("The error server address format");
        m_address->setFocus();
        // Returning without calling QDialog::accept keeps the dialog open with the entries as
        // typed.
        return;
    }
    if (!NoteFits()) {
        ShowMessage("The note information is too long!");
        m_note->setFocus();
        return;
    }
    // The port box takes every key; OK reads its whole text as a port or refuses it.
    const std::optional<int64_t> port = ReadWholeBox(m_port->text(), WholeBox{"Port", kMinServerPort, kMaxServerPort, std::nullopt});
    if (!port) {
        m_port->setFocus();
        return;
    }
    // The port text is rebuilt from the number that was read, not copied from the box.
    m_result = {m_address->text(), QString::number(*port), m_note->text()};
    QDialog::accept();
}
