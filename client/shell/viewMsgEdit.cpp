/*
 * Collects a recipient, a title and a body, checks them and sends the mail as an order server
 * request. The text passes through two forms: the editor holds plain line feeds, while the mail
 * holds CR LF split over fixed-size parts. Limits are therefore applied while typing and again on
 * the converted bytes in OnSend. The form does not close its window itself but calls onClose,
 * which the host sets. PrepareReply fills the same fields from an existing mail.
 */
#include "client/shell/viewMsgEdit.h"

#include "client/shell/LangUi.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "records/itemBranch.h"
#include "records/itemMail.h"
#include "records/itemTrader.h"
#include "records/OrderRequest.h"
#include "ui/controls/MultiLineEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>

#include <algorithm>
#include <cstring>

namespace {

void Tell(const char* key, const char* english)
{
    // A null key means the text has no translation entry and is shown in English as given.
    ShowMessage(key ? GetLangTextDef(key, english) : std::string(english));
}

// Copies at most `limit` bytes, and never more than the array holds beside its closing null. The
// length is in bytes of UTF-8, not in characters.
template <size_t N>
void CopyField(char (&to)[N], const std::string& from, size_t limit)
{
    const size_t length = std::min({from.size(), limit, N - 1});
    std::memcpy(to, from.data(), length);
    to[length] = 0;
}

// The body as the mail carries it: lines end in CR LF.
std::string MailBody(const QString& editText)
{
    // Each line break grows by one byte: "a\nb" has three bytes in the editor and four in the
    // mail.
    QString text = editText;
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text.toStdString();
}

} // namespace

viewMsgEdit::viewMsgEdit(QWidget* parent)
    : QWidget(parent), m_to(new QComboBox(this)), m_title(new QLineEdit(this)), m_body(new MultiLineEdit(this)),
      m_send(new QPushButton(QStringLiteral("Send"), this)), m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("viewMsgEdit"));
    auto* toLabel = new QLabel(QStringLiteral("To"), this);
    auto* titleLabel = new QLabel(QStringLiteral("Title"), this);
    toLabel->setObjectName(QStringLiteral("1689"));
    titleLabel->setObjectName(QStringLiteral("1157"));
    toLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    titleLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_to->setObjectName(QStringLiteral("1261"));
    m_title->setObjectName(QStringLiteral("1258"));
    m_body->setObjectName(QStringLiteral("1257"));
    m_send->setObjectName(QStringLiteral("1259"));
    m_cancel->setObjectName(QStringLiteral("1169"));

    m_to->setEditable(true);
    m_to->setInsertPolicy(QComboBox::NoInsert);
    // Addresses are typed in capitals, as the server keeps logins.
    connect(m_to, &QComboBox::editTextChanged, this, [this](const QString& text) {
        // setEditText fires this signal again. The second pass finds the text already in capitals
        // and ends the recursion.
        const QString upper = text.toUpper();
        if (upper != text)
            m_to->setEditText(upper);
    });
    m_title->setMaxLength(kMaxTitle);
    connect(m_body, &MultiLineEdit::textChanged, this, [this] {
        const QString text = m_body->toPlainText();
        // Counts the editor's characters, so OnSend still has to check the converted body. The
        // shortened text fires the signal once more and then passes.
        if (text.size() > kMaxBody)
            m_body->setPlainText(text.left(kMaxBody));
    });

    SetWndLangText(toLabel, "to");
    SetWndLangText(titleLabel, "title");
    SetWndLangText(m_send, "send");
    SetWndLangText(m_cancel, "cancel");

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(toLabel, 0, 0);
    layout->addWidget(m_to, 0, 1);
    layout->addWidget(titleLabel, 0, 2);
    layout->addWidget(m_title, 0, 3);
    layout->addWidget(m_body, 1, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_send);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons, 2, 0, 1, 4);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(3, 2);
    layout->setRowStretch(1, 1);

    connect(m_send, &QPushButton::clicked, this, [this] { OnSend(); });
    connect(m_cancel, &QPushButton::clicked, this, &viewMsgEdit::OnCancel);
    FillRecipients();
}

void viewMsgEdit::FillRecipients()
{
    m_to->clear();
    // A plain trader gets an empty list but can still type a login.
    if (CurrentTrader.IsTrader())
        return;
    QStringList groups;
    if (CurrentTrader.branchId == 0) {
        ForEachBranch([&groups](itemBranch& branch) {
            groups << QStringLiteral("ALL:%1").arg(QString::fromUtf8(branch.shortName, static_cast<qsizetype>(strnlen(branch.shortName, sizeof branch.shortName))));
        });
        // Sorted before "ALL" is put in front, so that entry stays first whatever the branches are
        // called.
        groups.sort();
    }
    groups.prepend(QStringLiteral("ALL"));
    m_to->addItems(groups);
    // Adding items to an empty box selects the first one. Without this line the recipient would
    // start out as "ALL".
    m_to->setEditText(QString());
}

// Every check comes before the request, so a refusal sends nothing and leaves the fields for
// correction.
bool viewMsgEdit::OnSend()
{
    itemMail mail;
    if (!g_OrderServer.IsLoggedOn()) {
        Tell("order_disconnect", "Not connected to Orderserver.");
        return false;
    }
    std::memcpy(mail.from, CurrentTrader.login, std::min(sizeof mail.from, strnlen(CurrentTrader.login, sizeof CurrentTrader.login)));
    const std::string address = m_to->currentText().trimmed().toStdString();
    if (address.empty()) {
        Tell("whom_to", "Please Let me know who you want to send!");
        return false;
    }
    // This check also bounds the unchecked copy into mail.to further down.
    if (address.size() > static_cast<size_t>(kMaxAddress)) {
        Tell("address_2long", "Address is too long!");
        return false;
    }
    // The server must refuse the same; the client only saves the round trip.
    if (CurrentTrader.IsTrader() && address.compare(0, 3, "ALL") == 0) {
        Tell("cant_mult", "You can't send mail to multiple traders!");
        return false;
    }
    std::memcpy(mail.to, address.data(), address.size());
    CopyField(mail.title, m_title->text().toStdString(), kMaxTitle);
    const std::string body = MailBody(m_body->toPlainText());
    // Measured after conversion: 1000 plain characters including 30 line breaks make 1030 bytes
    // and are refused, although the editor accepted them.
    if (body.size() > static_cast<size_t>(kMaxBody)) {
        Tell(nullptr, "Message is too long!");
        return false;
    }
    // Four parts of 255 bytes hold exactly kMaxBody, 1020. A body of 600 bytes fills parts 0 and 1
    // and puts 90 bytes in part 2; part 3 would start at 765 and is left alone.
    for (size_t part = 0; part < 4 && part * 255 < body.size(); ++part)
        CopyField(mail.text[part], body.substr(part * 255, 255), 255);
    // Includes bit 0x2, which the message list shows as unread.
    mail.flag = 3;
    mail.priority = 0;
    SendOrderRequestAnyState(2011, [&mail](CPkgBuff& writer) { mail.Write(writer); });
    if (onClose)
        onClose();
    return true;
}

void viewMsgEdit::OnCancel()
{
    if (onClose)
        onClose();
}

void viewMsgEdit::PrepareReply(const QString& from, const QString& title, const QString& body)
{
    m_to->setEditText(from);
    // The line edit cuts the result to kMaxTitle, so a long title loses its end to the prefix.
    m_title->setText(QStringLiteral("Re:") + title);
    // The CR LF put in front gives the first body line a break to be marked at, and leaves an
    // empty line on top. A body of "a", CR LF, "b" becomes an empty line, ">a" and ">b". The
    // second replace turns the breaks into the editor's line feeds.
    QString quoted = QStringLiteral("\r\n") + body;
    quoted.replace(QStringLiteral("\r\n"), QStringLiteral("\r\n>"));
    quoted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The quote marks count towards the limit, so a long body loses its end.
    m_body->setPlainText(quoted.left(kMaxBody));
    m_body->setFocus();
    QTextCursor cursor = m_body->textCursor();
    // Puts the cursor on the empty line above the quote, where the answer is typed.
    cursor.setPosition(0);
    m_body->setTextCursor(cursor);
}
