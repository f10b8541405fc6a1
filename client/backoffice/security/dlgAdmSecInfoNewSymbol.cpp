/*
 * Asks for a new symbol with its flags and sizes and sends the finished record. OnOk builds a
 * fresh SecInfo, lets the shared flag boxes fill it and looks the symbol up; a refusal at either
 * step leaves the dialog open with its entries in place.
 */
#include "client/backoffice/security/dlgAdmSecInfoNewSymbol.h"

#include "client/backoffice/security/SecInfoFlagBoxes.h"
#include "core/IUserNotify.h"
#include "records/SecInfo.h"
#include "records/StatusText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

dlgAdmSecInfoNewSymbol::dlgAdmSecInfoNewSymbol(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgAdmSecInfoNewSymbol"));
    setWindowTitle(QStringLiteral("Add New Symbol"));
    m_symbol = new QLineEdit(this);
    m_symbol->setObjectName(QStringLiteral("2023"));
    m_symbol->setMaxLength(kSymbolMax);
    m_details = new SecInfoFlagBoxes(this);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("IDOK"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    // Wired to OnOk rather than to accept, so that a click on OK closes the dialog only after the
    // record has been sent.
    connect(ok, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* symbolRow = new QFormLayout;
    symbolRow->addRow(QStringLiteral("Symbol :"), m_symbol);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(symbolRow);
    layout->addWidget(m_details);
    layout->addWidget(buttons);
}

void dlgAdmSecInfoNewSymbol::OnOk()
{
    SecInfo record;
    // The text copied into the record is also the one looked up below, so both steps work on the
    // same symbol.
    const std::string symbol = m_symbol->text().left(kSymbolMax).toStdString();
    CopyText(record.symbol, symbol);
    // The record is new here, so flag bits without a check box keep their initial values.
    if (!m_details->ReadInto(record))
        return;
    // A known symbol is not sent; the focus returns to the symbol box for another try.
    if (FindSecInfo(symbol)) {
        ShowMessage(QStringLiteral("The symbol %1 is already exist.").arg(m_symbol->text()).toStdString());
        m_symbol->setFocus();
        return;
    }
    record.SendNewSymbol();
    accept();
}
