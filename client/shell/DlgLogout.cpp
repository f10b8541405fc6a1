/*
 * Asks for confirmation and then ends the session: OK resets the shared line-state flags, stops
 * the timer and the reconnection, marks the client as logged off, logs out of both servers and, if
 * asked, deletes the buffered data. Cancel changes nothing. The automatic activity is stopped
 * before the connections go down, so that the logout itself does not set off a new attempt.
 */
#include "client/shell/DlgLogout.h"

#include "client/shell/CClientApp.h"
#include "client/shell/CMainFrame.h"
#include "client/shell/DlgLogin.h"
#include "client/shell/LangUi.h"
#include "net/order/CSocketOrderServer.h"
#include "net/quote/CSocketQuoteServer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DlgLogout::DlgLogout(QWidget* parent) : QDialog(parent), deleteDataBox(new QCheckBox(QStringLiteral("Delete the buffered data"), this))
{
    setObjectName(QStringLiteral("DlgLogout"));
    setWindowTitle(QStringLiteral("Logout"));
    auto* question = new QLabel(QStringLiteral("Are you sure to Disconnect to Server?"), this);
    question->setObjectName(QStringLiteral("1689"));
    deleteDataBox->setObjectName(QStringLiteral("1020"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("IDOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("IDCANCEL"));
    // OK runs the whole logout before the dialog closes, while Cancel goes straight to reject().
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &DlgLogout::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addWidget(deleteDataBox);
    layout->addWidget(buttons);

    SetWndLangText(this, "logout");
    SetWndLangText(question, "disconnect_server");
    SetWndLangText(deleteDataBox, "delete_data");
    SetWndLangText(buttons->button(QDialogButtonBox::Ok), "ok");
    SetWndLangText(buttons->button(QDialogButtonBox::Cancel), "cancel");
}

void DlgLogout::OnOK()
{
    DlgLogin::SetServerLineState(0);
    deleteData = deleteDataBox->isChecked() ? 1 : 0;
    // Without a main frame there is no timer to stop, and the logout goes on.
    if (CMainFrame* frame = GetMainFrame())
        frame->StopTimer(CMainFrame::kSecondTimer);
    theApp.GetReconnection().Stop();
    // The session ends here: a later logon that fails is no lost session to reconnect.
    theApp.SetLoggedOn(0);
    g_QuoteServer.Logout();
    g_OrderServer.Logout();
    // Comes after both Logout calls, which run whether or not the box is ticked. deleteData keeps
    // the answer for the caller.
    if (deleteData)
        theApp.DeleteBufferedData();
    done(QDialog::Accepted);
}
