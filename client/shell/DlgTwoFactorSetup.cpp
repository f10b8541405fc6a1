/*
 * Edits the two-factor switch and e-mail address of a trader record and sends the changed fields
 * to the order server. The dialog works on its own copy in record, which OnInitDialog shows and
 * OnOK updates and sends.
 */
#include "client/shell/DlgTwoFactorSetup.h"

#include "records/OrderRequest.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

namespace {

// Only this value ticks the box; any other shows it clear, and OnOK then writes 0.
constexpr int kOn = 2;
// 0xC1 has bits 0, 6 and 7 set, one for each of the three fields.
constexpr uint32_t kSentFields = 0xC1; // trader id, two-factor flag word, e-mail

} // namespace

DlgTwoFactorSetup::DlgTwoFactorSetup(QWidget* parent)
    : QDialog(parent),
      enableBox(new QCheckBox(QStringLiteral("Enable Two-factor Authentication"), this)),
      emailEdit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("DlgTwoFactorSetup"));
    setWindowTitle(QStringLiteral("Enable Two-factor Auth"));
    enableBox->setObjectName(QStringLiteral("2148"));
    emailEdit->setObjectName(QStringLiteral("1085"));
    emailEdit->setMaxLength(static_cast<int>(sizeof record.twoFactorAddress) - 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("IDOK"));
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &DlgTwoFactorSetup::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(enableBox);
    form->addRow(QStringLiteral("Email Address:"), emailEdit);
    form->addRow(buttons);
}

void DlgTwoFactorSetup::OnInitDialog()
{
    // Trader id 0 marks a record not yet filled; one set beforehand is kept.
    if (record.traderId == 0)
        record = CurrentTraderExt;
    enableBox->setChecked(record.twoFactorSwitch == kOn);
    emailEdit->setText(QString::fromLatin1(record.twoFactorAddress));
}

void DlgTwoFactorSetup::OnOK()
{
    // Repeated here so that OnOK also works if OnInitDialog was not called.
    if (record.traderId == 0)
        record = CurrentTraderExt;
    const std::string email = emailEdit->text().left(static_cast<int>(sizeof record.twoFactorAddress) - 1).toStdString();
    record.twoFactorSwitch = enableBox->isChecked() ? kOn : 0;
    // An emptied field keeps the record's address.
    if (!email.empty() && email != record.twoFactorAddress) {
        // Cleared first, so a shorter address leaves no end of the old one behind it.
        std::memset(record.twoFactorAddress, 0, sizeof record.twoFactorAddress);
        std::memcpy(record.twoFactorAddress, email.data(), email.size());
    }
    // The order of the writes is the order of the bytes in the request.
    SendOrderRequest(2033, [this](CPkgBuff& b) {
        b.PutByte(2);
        b.PutByte(0);
        record.Write(b, kSentFields);
        b.PutByte(0);
    });
    // Closes without waiting for an answer, so Accepted does not mean that the server has taken
    // the change.
    done(QDialog::Accepted);
}
