/*
 * Sends the typed code to the order server, or logs out of that server when the user gives up. OK
 * closes the dialog as soon as the request is handed over, without waiting for an answer. Every
 * way of cancelling passes through OnCancel and its question.
 */
#include "client/shell/DlgAuthorizationCode.h"

#include "core/IUserNotify.h"
#include "net/order/CSocketOrderServer.h"
#include "records/OrderRequest.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DlgAuthorizationCode::DlgAuthorizationCode(QWidget* parent) : QDialog(parent), codeEdit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("DlgAuthorizationCode"));
    setWindowTitle(QStringLiteral("Authorization Code"));
    codeEdit->setObjectName(QStringLiteral("2149"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("IDOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("IDCANCEL"));
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &DlgAuthorizationCode::OnOK);
    connect(buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this, &DlgAuthorizationCode::OnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Please input your 6-digit verification code:"), this));
    layout->addWidget(codeEdit);
    layout->addWidget(buttons);
}

void DlgAuthorizationCode::OnOK()
{
    const std::string code = codeEdit->text().toStdString();
    // The second text has no content of its own; it travels empty.
    SendOrderRequestAnyState(2035, [&code](CPkgBuff& b) {
        b.PutString(code.c_str());
        b.PutString("");
    });
    done(QDialog::Accepted);
}

void DlgAuthorizationCode::OnCancel()
{
    if (ShowMessage("Are you sure you want to cancel login?", PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    // Only a Yes gets here; any other answer leaves the dialog open and the logon untouched.
    g_OrderServer.Logout();
    QDialog::reject();
}

// Qt calls this for Escape and for the window's close button, so they ask the same question as
// Cancel. OnCancel finishes with QDialog::reject(), since calling this override would ask again
// without end.
void DlgAuthorizationCode::reject()
{
    OnCancel();
}
