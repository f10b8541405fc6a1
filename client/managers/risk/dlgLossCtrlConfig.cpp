/*
 * Edits an account's loss limits along with the firm-wide values held by the order server. Opening
 * fills the fields and asks the server for the firm figures, a timer repeats the buying-power
 * question, and the reports come back through two listeners into the setters. OK checks every
 * field before it sends anything, then sends just what changed: firm values as separate switches,
 * the account's limits as one update with a mask. The remembered firm values and the setting as
 * filled are what those changes are measured against.
 */
#include "client/managers/risk/dlgLossCtrlConfig.h"

#include "client/managers/risk/RiskControls.h"
#include "client/managers/risk/RiskDialogFields.h"
#include "core/text/TypedNumber.h"
#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "records/ServerSwitches.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

dlgLossCtrlConfig::dlgLossCtrlConfig(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgLossCtrlConfig"));
    setWindowTitle(QStringLiteral("K.O.V.A. Configure"));
    auto* firm = new QGroupBox(QStringLiteral("Firm Control on OrderServ"), this);
    auto* firmGrid = new QGridLayout(firm);
    m_used = RiskEdit(firm, "1963");
    // Shows what the server reports and is never read back, so it stays disabled for everyone.
    m_used->setEnabled(false);
    m_max = RiskEdit(firm, "1962");
    // The two radio buttons share the group box as parent, so Qt lets just one be checked at a
    // time.
    m_nbbo = new QRadioButton(QStringLiteral("Calc Unrealized by NBBO"), firm);
    m_nbbo->setObjectName(QStringLiteral("1022"));
    m_lastPx = new QRadioButton(QStringLiteral("Calc Unrealized by LastPx"), firm);
    m_lastPx->setObjectName(QStringLiteral("1023"));
    firmGrid->addWidget(new QLabel(QStringLiteral("Firm Used BP:"), firm), 0, 0);
    firmGrid->addWidget(m_used, 0, 1);
    firmGrid->addWidget(new QLabel(QStringLiteral("Firm Maxium BP:"), firm), 1, 0);
    firmGrid->addWidget(m_max, 1, 1);
    firmGrid->addWidget(m_nbbo, 2, 0);
    firmGrid->addWidget(m_lastPx, 2, 1);

    auto* account = new QGroupBox(QStringLiteral("Account Control"), this);
    auto* grid = new QGridLayout(account);
    m_display = new QCheckBox(QStringLiteral("Display alert"), account);
    m_display->setObjectName(QStringLiteral("1961"));
    m_kick = new QCheckBox(QStringLiteral("Kick order and flat position"), account);
    m_kick->setObjectName(QStringLiteral("1960"));
    m_totalMaxLoss = RiskEdit(account, "1954");
    m_totalHigh = RiskEdit(account, "1956");
    m_totalDrop = RiskEdit(account, "1957");
    m_reset = new QPushButton(QStringLiteral("Reset"), account);
    m_reset->setObjectName(QStringLiteral("1968"));
    m_positionMaxLoss = RiskEdit(account, "1955");
    m_positionHigh = RiskEdit(account, "1958");
    m_positionDrop = RiskEdit(account, "1959");
    const auto label = [account](const char* text) { return new QLabel(QLatin1String(text), account); };
    grid->addWidget(m_display, 0, 0);
    grid->addWidget(m_kick, 0, 1, 1, 3);
    grid->addWidget(label("Total Max Loss"), 1, 0);
    grid->addWidget(m_totalMaxLoss, 1, 1);
    grid->addWidget(label("$"), 1, 2);
    grid->addWidget(label("Total High Watermark"), 2, 0);
    grid->addWidget(m_totalHigh, 2, 1);
    grid->addWidget(label("$ on gain"), 2, 2);
    grid->addWidget(label(", drop down"), 2, 3);
    grid->addWidget(m_totalDrop, 2, 4);
    grid->addWidget(label("%"), 2, 5);
    grid->addWidget(m_reset, 1, 4);
    grid->addWidget(label("Position Max Loss"), 3, 0);
    grid->addWidget(m_positionMaxLoss, 3, 1);
    grid->addWidget(label("$"), 3, 2);
    grid->addWidget(label("Position High Watermark"), 4, 0);
    grid->addWidget(m_positionHigh, 4, 1);
    grid->addWidget(label("$ on price"), 4, 2);
    grid->addWidget(label(", drop down"), 4, 3);
    grid->addWidget(m_positionDrop, 4, 4);
    grid->addWidget(label("%"), 4, 5);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("IDOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("IDCANCEL"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(firm);
    layout->addWidget(account);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &dlgLossCtrlConfig::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &dlgLossCtrlConfig::reject);
    connect(m_reset, &QPushButton::clicked, this, &dlgLossCtrlConfig::OnReset);
    // textEdited fires for the user's typing but not for setText, so filling the field or showing
    // a server report does not count as an edit.
    connect(m_max, &QLineEdit::textEdited, this, [this] { m_firmEdited = true; });
    // Only prepared here; InitDialog starts it and done stops it.
    m_timer.setInterval(kFirmTimerMs);
    connect(&m_timer, &QTimer::timeout, this, &dlgLossCtrlConfig::AskFirmBP);
    // Both listeners capture `this` and are members, which ties them to the dialog's life. They
    // also hear reports while the window is closed, and the setters drop those.
    m_firmListener = {FirmBuyingPowerReported(), [this](double maximum, double used) { SetFirmBP(maximum, used); }};
    m_basisListener = {UnrealizedBasisReported(), [this](uint32_t basis) { SetUnrealizedBasis(basis); }};
}

void dlgLossCtrlConfig::SetSetting(const LossCtrlSetting& setting)
{
    // Kept even while hidden, since the next opening fills from it. When shown, the refill
    // overwrites whatever the user has typed, the firm maximum included.
    m_setting = setting;
    if (m_shown)
        FillControls();
}

void dlgLossCtrlConfig::FillControls()
{
    // Bit 2 is the alert, bit 1 the kick; GetSetting puts them back the same way.
    m_display->setChecked(m_setting.flags & 2);
    m_kick->setChecked(m_setting.flags & 1);
    m_totalMaxLoss->setText(riskfields::Text(m_setting.totalMaxLoss));
    m_totalHigh->setText(riskfields::Text(m_setting.totalHighWatermark));
    // Drops are stored as fractions and shown in percent: 0.25 appears as 25.
    m_totalDrop->setText(riskfields::Text(m_setting.totalDropDown * 100));
    m_positionMaxLoss->setText(riskfields::Text(m_setting.positionMaxLoss));
    m_positionHigh->setText(riskfields::Text(m_setting.positionHighWatermark));
    m_positionDrop->setText(riskfields::Text(m_setting.positionDropDown * 100));
    m_max->setText(QString::asprintf("%.2f", m_firmMax));
    m_used->setText(QString::asprintf("%.2f", m_firmUsed));
    m_nbbo->setChecked(m_basis == 0);
    m_lastPx->setChecked(m_basis == 1);
    // The maximum field now shows the kept value again, so an earlier edit no longer counts.
    m_firmEdited = false;
    // Has to be last, as it reads the finished controls back. A limit of 1234.56789012 is shown as
    // 1234.56789 and kept here in that form, so an untouched field compares equal at OK.
    m_filled = GetSetting();
}

LossCtrlSetting dlgLossCtrlConfig::GetSetting() const
{
    // OK reads the fields only once each has passed its check; a field that does not read
    // keeps the setting's value.
    const auto field = [](const QLineEdit* edit, double kept, double scale) {
        const std::optional<double> typed = TypedDecimal(edit->text().toStdString());
        // The scale undoes the percent display, so 25 typed in a drop field gives 0.25.
        return typed ? *typed / scale : kept;
    };
    // Starting from the kept setting carries along what has no control here, such as the account
    // id.
    LossCtrlSetting setting = m_setting;
    // Clears just the two bits the boxes own: flags 0xC with only the kick box checked become 0xD.
    setting.flags = (setting.flags & ~3u) | (m_kick->isChecked() ? 1u : 0u) | (m_display->isChecked() ? 2u : 0u);
    setting.totalMaxLoss = field(m_totalMaxLoss, m_setting.totalMaxLoss, 1);
    setting.totalHighWatermark = field(m_totalHigh, m_setting.totalHighWatermark, 1);
    setting.totalDropDown = field(m_totalDrop, m_setting.totalDropDown, 100);
    setting.positionMaxLoss = field(m_positionMaxLoss, m_setting.positionMaxLoss, 1);
    setting.positionHighWatermark = field(m_positionHigh, m_setting.positionHighWatermark, 1);
    setting.positionDropDown = field(m_positionDrop, m_setting.positionDropDown, 100);
    return setting;
}

void dlgLossCtrlConfig::SetFirmBP(double maximum, double used)
{
    if (!m_shown)
        return;
    // A value the user is typing stays unless the server's value changed.
    if (maximum != m_firmMax) {
        // The timer asks every second, so reports keep coming with the same figure. Acting on a
        // difference alone keeps them from wiping a half-typed maximum; a real change replaces the
        // text and cancels the edit.
        m_firmMax = maximum;
        m_max->setText(QString::asprintf("%.2f", maximum));
        m_firmEdited = false;
    }
    if (used != m_firmUsed) {
        m_firmUsed = used;
        m_used->setText(QString::asprintf("%.2f", used));
    }
}

void dlgLossCtrlConfig::SetUnrealizedBasis(uint32_t basis)
{
    if (!m_shown)
        return;
    m_nbbo->setChecked(basis == 0);
    m_lastPx->setChecked(basis == 1);
    // Remembered so that OK sends the basis only if the user picked another one.
    m_basis = basis;
}

void dlgLossCtrlConfig::SendSwitch(double value, uint8_t kind)
{
    uint8_t buffer[CPkgBuff::kMaxPacket];
    // With the link down, or when the builder returns null, nothing is sent and the caller is not
    // told. The buffer lives on this stack frame, so the packet is handed over before returning.
    if (g_OrderServer.IsLoggedOn())
        if (const uint8_t* packet = BuildServerSwitch(buffer, value, kind))
            g_OrderServer.SendPackage(packet);
}

void dlgLossCtrlConfig::SendSwitchInt(uint32_t value, uint8_t kind)
{
    uint8_t buffer[CPkgBuff::kMaxPacket];
    if (g_OrderServer.IsLoggedOn())
        if (const uint8_t* packet = BuildServerSwitchInt(buffer, value, kind))
            g_OrderServer.SendPackage(packet);
}

void dlgLossCtrlConfig::InitDialog()
{
    // Set before the questions go out, because the setters ignore reports while it is false.
    m_shown = true;
    FillControls();
    // Firm values affect all accounts, so these controls open just for a firm-level administrator.
    // Everyone else still sees the values.
    const bool firmRights = riskfields::IsFirmSuperAdmin();
    m_max->setEnabled(firmRights);
    m_nbbo->setEnabled(firmRights);
    m_lastPx->setEnabled(firmRights);
    // Kinds 1 and 5 ask for the maximum and the basis; accept uses 2 and 4 to change them. Asking
    // here spares the wait for the first timer tick.
    SendSwitch(m_firmMax, 1);
    SendSwitchInt(m_basis, 5);
    // A read-only user can look and cancel, but neither save nor reset.
    const bool readOnly = riskfields::IsReadOnlyUser();
    m_ok->setEnabled(!readOnly);
    m_reset->setEnabled(!readOnly);
    m_timer.start();
}

int dlgLossCtrlConfig::exec()
{
    InitDialog();
    return QDialog::exec();
}

// QDialog's accept and reject both end here, so OK and Cancel alike stop the polling and shut out
// later reports. The firm values stay for the next opening.
void dlgLossCtrlConfig::done(int result)
{
    m_timer.stop();
    m_shown = false;
    QDialog::done(result);
}

void dlgLossCtrlConfig::AskFirmBP()
{
    SendSwitch(m_firmMax, 1);
}

void dlgLossCtrlConfig::OnReset()
{
    // The rights are tested first, so a read-only user gets no message about the link.
    if (riskfields::IsReadOnlyUser() || !riskfields::OrderLinkUp())
        return;
    uint8_t buffer[CPkgBuff::kMaxPacket];
    // Acts on the kept account id, not on the fields, and leaves the window open with its texts as
    // they are.
    if (const uint8_t* packet = BuildLossCtrlSwitch(buffer, m_setting.accountId, 0))
        g_OrderServer.SendPackage(packet);
}

void dlgLossCtrlConfig::accept()
{
    // Repeats the gate InitDialog put on the button, so a call that does not come from it is
    // refused as well.
    if (riskfields::IsReadOnlyUser())
        return;
    // What the fields held when filled: text that only rounds a value is no change.
    const LossCtrlSetting before = m_filled;
    using riskfields::Checked;
    const bool firmField = m_max->isEnabled();
    // Without the right to edit it, the kept maximum stands in and is not range-checked, so a firm
    // value out of range cannot block saving the account's limits.
    std::optional<double> maximum = m_firmMax;
    if (firmField && !(maximum = Checked(m_max, 0, 1000000000)))
        return;
    // From here each field is checked in turn. The first failure keeps the window open with the
    // focus on that field, and nothing has been sent by then.
    const auto totalMax = Checked(m_totalMaxLoss, 0, 1000000);
    if (!totalMax)
        return;
    const auto totalHigh = Checked(m_totalHigh, 0, 1000000);
    if (!totalHigh)
        return;
    const auto totalDrop = Checked(m_totalDrop, 0, 100);
    if (!totalDrop)
        return;
    const auto positionMax = Checked(m_positionMaxLoss, 0, 1000000);
    if (!positionMax)
        return;
    // The one field checked on its whole part: 1000000.5 is accepted here and refused in the other
    // dollar limits.
    const auto positionHigh = riskfields::CheckedOnWholePart(m_positionHigh, 0, 1000000);
    if (!positionHigh)
        return;
    const auto positionDrop = Checked(m_positionDrop, 0, 100);
    if (!positionDrop)
        return;
    // Tested after the fields and before the first send, so a lost link leaves the entries on
    // screen for another try.
    if (!riskfields::OrderLinkUp())
        return;

    // The firm maximum only from a user who may edit it and did.
    if (firmField && m_firmEdited && *maximum != m_firmMax) {
        // The edit mark matters because the field shows two decimals: a kept 1000.456 reads back
        // as 1000.46 and would otherwise be sent unasked. Keeping the new value first means a
        // report of the same figure changes nothing.
        m_firmMax = *maximum;
        SendSwitch(m_firmMax, 2);
    }
    const uint32_t basis = m_lastPx->isChecked() ? 1 : 0;
    // A disabled button means no right to change the basis, so it is not sent.
    if (m_lastPx->isEnabled() && basis != m_basis) {
        m_basis = basis;
        SendSwitchInt(basis, 4);
    }
    // Every field has passed its check by now, so these are the typed values rather than the kept
    // ones.
    const LossCtrlSetting after = GetSetting();
    // The mask names what differs from the filled state; zero means no change and no packet. The
    // kept setting is left alone until SetSetting brings a new one.
    if (const uint32_t mask = after.Compare(before))
        SendLossCtrlUpdate(after, mask);
    QDialog::accept();
}
