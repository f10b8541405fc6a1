/*
 * Dialog for entering a new bank account or editing a stored one. It starts as a new account;
 * SetEdit, called before the dialog is run, switches it to editing and keeps a copy of the record.
 * OnOK builds a changed record from that copy and the two edit boxes, and for an edit the
 * difference between them decides which fields are sent.
 */
#include "client/backoffice/bank/dlgBankAcctConfig.h"

#include "client/managers/trade/DialogButton.h"
#include "core/IUserNotify.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace dlgbankacct {
namespace {

// Formats seconds since the Unix epoch in the local time zone. The result takes 19 characters, so
// the 32-byte buffer has room; a zero time is not blanked but shown as the epoch itself.
QString TimeText(int32_t time)
{
    const std::time_t at = time;
    std::tm local{};
    localtime_r(&at, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
    return QString::fromLatin1(text);
}

// Cuts the text to N - 1 bytes so that a terminator fits: "ABCDE" into char[4] becomes "ABC" and a
// zero. Clearing the whole array first removes the tail of a longer old value.
template <size_t N>
void CopyLatin1(char (&to)[N], const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    std::memset(to, 0, N);
    std::memcpy(to, bytes.constData(), std::min(static_cast<size_t>(bytes.size()), N - 1));
}

QLabel* NamedLabel(const char* id, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(id));
    return label;
}

QLineEdit* NamedEdit(const char* id, int maxLength, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(id));
    edit->setMaxLength(maxLength);
    return edit;
}

} // namespace
} // namespace dlgbankacct


dlgBankAcctConfig::dlgBankAcctConfig(QWidget* parent)
    : QDialog(parent), m_id(dlgbankacct::NamedLabel("2012", this)), m_number(dlgbankacct::NamedEdit("1024", kMaxNumber, this)),
      m_description(dlgbankacct::NamedEdit("1025", kMaxDescription, this)), m_created(dlgbankacct::NamedLabel("2013", this)),
      m_modified(dlgbankacct::NamedLabel("2014", this)), m_ok(MakeDialogButton("IDOK", "OK", {}, this))
{
    setWindowTitle(QStringLiteral("Bank Account"));
    m_id->setText(QStringLiteral("New"));
    QPushButton* cancel = MakeDialogButton("IDCANCEL", "Cancel", {}, this);
    connect(m_ok, &QPushButton::clicked, this, &dlgBankAcctConfig::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("ID"), m_id);
    fields->addRow(QStringLiteral("Bank Account Name"), m_number);
    fields->addRow(QStringLiteral("Description"), m_description);
    fields->addRow(QStringLiteral("Create Date"), m_created);
    fields->addRow(QStringLiteral("Modify Date"), m_modified);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

void dlgBankAcctConfig::SetEdit(const itemBankAccount& stored)
{
    m_new = false;
    m_record = stored;
    m_id->setText(QString::number(stored.id));
    // The length is bounded by the array, so a stored text that fills it without a terminator is
    // not read past its end.
    m_number->setText(QString::fromLatin1(stored.number, strnlen(stored.number, sizeof stored.number)));
    m_description->setText(
        QString::fromLatin1(stored.description, strnlen(stored.description, sizeof stored.description)));
    m_created->setText(dlgbankacct::TimeText(stored.first));
    m_modified->setText(dlgbankacct::TimeText(stored.second));
}

void dlgBankAcctConfig::OnOK()
{
    const char* question = m_new ? "Are you sure to add a New Bank Account?" : "Are you sure to make this change?";
    if (ShowMessage(question, PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    // Starting from m_record keeps the id and the other fields that have no edit box.
    itemBankAccount changed = m_record;
    dlgbankacct::CopyLatin1(changed.number, m_number->text());
    dlgbankacct::CopyLatin1(changed.description, m_description->text());
    // A new account has no stored version to compare with, so the five lowest bits are all set.
    const uint32_t mask = m_new ? 0x1F : changed.Compare(m_record);
    changed.SendUpdate(mask);
    accept();
}
