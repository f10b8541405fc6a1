/*
 * Checks a password change, sends it scrambled to the order server and, separately, waits for the
 * server's confirmation. OnOK runs the checks in order and hands the scrambled result to
 * SendChange, which sends a copy of the trader record. CurrentTrader is not altered here;
 * WatchPasswordConfirmation listens for the record to come back with the new password and only
 * then updates the logon password.
 */
#include "client/shell/DlgChangePassword.h"

#include "client/shell/DlgLogin.h"
#include "client/shell/LangUi.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "core/DeferredMessage.h"
#include "net/codec/CEncrypt.h"
#include "net/order/CSocketOrderServer.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/OrderRequest.h"
#include "records/itemTrader.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// A title bar's icon, buttons and margins.
constexpr int kTitleBarExtras = 160;

QLineEdit* PasswordEdit(QWidget* parent, const char* id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(id));
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(DlgChangePassword::kMaxLength);
    return edit;
}

std::string Field(const QLineEdit* edit)
{
    return edit->text().left(DlgChangePassword::kMaxLength).toStdString();
}

bool SameScrambled(const char* a, const char* b)
{
    // Compares up to the first zero byte, or the full scrambled size when there is none.
    return std::strncmp(a, b, CEncrypt::kScrambledSize) == 0;
}

// The old password typed is the one in use: the trader record's when the server sent
// one, else the one of the current logon (held only in its scrambled form).
bool IsCurrentPassword(const std::string& typed)
{
    char scrambled[CEncrypt::kScrambledSize] = {};
    CEncrypt::ScramblePassword(typed.c_str(), scrambled);
    // The record may hold the password in either scrambled form, so a match with one of them is
    // enough.
    if (CurrentTrader.password[0] != '\0') {
        char legacy[CEncrypt::kScrambledSize] = {};
        CEncrypt::ScramblePasswordLegacy(typed.c_str(), legacy);
        return SameScrambled(scrambled, CurrentTrader.password) || SameScrambled(legacy, CurrentTrader.password);
    }
    const auto& logon = GetClientConfig().scrambledPassword;
    char current[CEncrypt::kScrambledSize] = {};
    // Copies at most one byte less than the buffer, so the last byte stays zero and the text is
    // terminated.
    std::memcpy(current, logon.data(), std::min(logon.size(), sizeof current - 1));
    // Without a stored logon password nothing typed can match.
    return current[0] != '\0' && SameScrambled(scrambled, current);
}

} // namespace

DlgChangePassword::DlgChangePassword(int forced, QWidget* parent)
    : QDialog(parent),
      oldEdit(PasswordEdit(this, "1265")),
      newEdit(PasswordEdit(this, "1024")),
      confirmEdit(PasswordEdit(this, "1025")),
      m_forced(forced)
{
    setObjectName(QStringLiteral("DlgChangePassword"));
    setWindowTitle(QStringLiteral("Change Password"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    okButton->setObjectName(QStringLiteral("IDOK"));
    cancelButton = buttons->button(QDialogButtonBox::Cancel);
    cancelButton->setObjectName(QStringLiteral("IDCANCEL"));
    connect(okButton, &QPushButton::clicked, this, &DlgChangePassword::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &DlgChangePassword::OnCancel);
    auto* form = new QFormLayout(this);
    auto label = [this](const char* id, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QString::fromLatin1(id));
        return l;
    };
    form->addRow(label("1689", "Old"), oldEdit);
    form->addRow(label("1157", "New"), newEdit);
    form->addRow(label("1158", "Confirm"), confirmEdit);
    form->addRow(buttons);
    // Comes last because it finds the labels by their object names and uses both buttons.
    OnInitDialog();
}

void DlgChangePassword::OnInitDialog()
{
    if (m_forced)
        cancelButton->setText(QStringLiteral("Cancel login"));
    cancelButton->setEnabled(true);
    SetWndLangText(this, "change_password");
    SetWndLangText(findChild<QLabel*>(QStringLiteral("1689")), "old_password");
    SetWndLangText(findChild<QLabel*>(QStringLiteral("1157")), "new_password");
    SetWndLangText(findChild<QLabel*>(QStringLiteral("1158")), "confirm_password");
    SetWndLangText(okButton, "ok");
    SetWndLangText(cancelButton, "cancel");
    // Wide enough for the whole caption in a title bar's bold face, beside the window's
    // icon and buttons.
    QFont bold = font();
    bold.setBold(true);
    // Measured after the caption has been set from the language texts, whose length can differ
    // from the English one.
    setMinimumWidth(QFontMetrics(bold).horizontalAdvance(windowTitle()) + kTitleBarExtras);
}

// Only ASCII letters and digits count: "Abcdefg1" passes, "abcdefg1" lacks an uppercase letter,
// and an accented capital does not count as one.
bool DlgChangePassword::HasUpperLowerDigit(const std::string& text)
{
    bool upper = false;
    bool lower = false;
    bool digit = false;
    for (const char c : text) {
        upper = upper || (c >= 'A' && c <= 'Z');
        lower = lower || (c >= 'a' && c <= 'z');
        digit = digit || (c >= '0' && c <= '9');
    }
    return upper && lower && digit;
}

void DlgChangePassword::OnOK()
{
    const std::string oldPassword = Field(oldEdit);
    const std::string newPassword = Field(newEdit);
    const std::string confirm = Field(confirmEdit);

    // Logs and shows the reason and leaves the dialog open with its fields as typed. A null key
    // means the English text is used without a lookup.
    const auto refuse = [](const char* key, const char* english) {
        const std::string text = key ? GetLangTextDef(key, english) : std::string(english);
        GetActionLog().Write(0, "%s", text.c_str());
        ShowMessage(text);
    };
    // The first failing check ends the method, so the user sees one message at a time. A new
    // password of seven characters is refused here before the old one is even compared.
    if (newPassword.size() < 8)
        return refuse("more_8char", "Please enter a password that is at least 8 characters long!");
    if (!IsCurrentPassword(oldPassword))
        return refuse("inv_password", "Invalid old Password!");
    if (!HasUpperLowerDigit(newPassword))
        return refuse(nullptr, "Please enter a password that contains at least one uppercase letter, one lowercase "
                               "letter and one digit!");
    if (newPassword != confirm)
        return refuse("wrong_password", "The new password you entered does not match!");
    if (newPassword == oldPassword)
        return refuse("same_password", "The new password and old one cannot be the same!");
    // Checked on the plain text, before it is scrambled for sending.
    if (!CEncrypt::CanSendPassword(newPassword.c_str())) {
        ShowMessage(CEncrypt::kUnsendablePasswordText);
        return;
    }
    // A change the server cannot receive is refused rather than lost.
    if (!g_OrderServer.IsLoggedOn()) {
        ShowMessage("You are not connected to the order server: the password cannot be changed now.");
        return;
    }

    GetActionLog().Write(0, "User change password..");
    char changed[CEncrypt::kScrambledSize] = {};
    CEncrypt::ScramblePassword(newPassword.c_str(), changed);
    SendChange(changed);
    PasswordLength = static_cast<int>(newPassword.size());
    // Accepted means that the change was sent, not that the server took it.
    done(QDialog::Accepted);
}

int DlgChangePassword::SendChange(const char* scrambled)
{
    // Works on a copy, so CurrentTrader keeps the old password until the server sends the new one.
    itemTrader copy;
    copy.Copy(CurrentTrader, 0xFFFF);
    // Clearing the field first leaves nothing of the old password behind a shorter new one, and
    // the last byte stays zero.
    std::memset(copy.password, 0, sizeof copy.password);
    std::strncpy(copy.password, scrambled, sizeof copy.password - 1);
    uint32_t mask = itemTrader::kBitPassword;
    if (m_forced) {
        // A forced change also marks the record as changed. The mask must name the flags as well,
        // since it tells Write which fields to send.
        copy.flags |= itemTrader::kPasswordChanged;
        mask |= itemTrader::kBitFlags;
    }
    // Kept in the scrambled form that WatchPasswordConfirmation compares.
    m_sent = copy.password;
    SendOrderRequest(1100, [&](CPkgBuff& b) {
        b.PutByte(2);
        copy.Write(b, mask);
        b.PutByte(0);
    });
    return 1;
}

// An unforced change closes without a question. A forced one is part of a logon, so giving it up
// needs a Yes and then logs out of both servers.
void DlgChangePassword::OnCancel()
{
    if (m_forced) {
        if (ShowMessage("Are you sure you want to cancel login?", PromptButtons::YesNo) != PromptAnswer::Yes)
            return;
        g_QuoteServer.Logout();
        g_OrderServer.Logout();
    }
    QDialog::reject();
}

// Escape and the window's close button arrive here, so a forced change cannot be dismissed without
// OnCancel's question.
void DlgChangePassword::reject()
{
    OnCancel();
}

// The listener needs its own id to remove itself, but Add returns that id only after the lambda
// has been made; the shared int carries it in afterwards.
void WatchPasswordConfirmation(const std::string& scrambled)
{
    // One listener per change; it removes itself once the server confirmed.
    auto id = std::make_shared<int>(0);
    *id = TraderChanged().Add([id, scrambled](const itemTrader& trader) {
        // Updates for other traders, or with another password, leave the listener waiting. An
        // empty scrambled text is ruled out because it would match a record without a password.
        if (trader.id != CurrentTrader.id || scrambled.empty() ||
            std::strncmp(CurrentTrader.password, scrambled.c_str(), sizeof CurrentTrader.password) != 0)
            return;
        TraderChanged().Remove(*id);
        // A reconnection logs on with the new password.
        auto& logon = GetClientConfig().scrambledPassword;
        // Zeroed first so that no tail of a longer old value remains; the copy leaves at least the
        // last byte zero.
        logon.fill(0);
        std::memcpy(logon.data(), scrambled.data(), std::min(scrambled.size(), logon.size() - 1));
        ShowMessageLater("The password change successful!");
    });
}
