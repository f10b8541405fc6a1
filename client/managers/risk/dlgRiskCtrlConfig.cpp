/*
 * Builds the risk dialog of one account, fills it from the records, and turns the fields back into
 * display settings and requests to the order server. The constructor only creates widgets; exec()
 * calls InitDialog(), so SetSettings() has to come before exec(). accept() edits copies of the
 * account's main part and risk setting, and SendChanges() compares those copies with the stored
 * records to find what to send. Cancelling orders and flattening act at once, while the trading
 * toggle only enables or disables three check boxes, a state that OK later turns into flags. A
 * timer keeps the counters current while the dialog is open.
 */
#include "client/managers/risk/dlgRiskCtrlConfig.h"

#include "client/managers/risk/RiskControls.h"
#include "client/managers/risk/RiskDialogFields.h"
#include "core/IUserNotify.h"
#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "records/AccountFigures.h"
#include "records/itemAccount.h"
#include "records/itemBranch.h"
#include "records/itemOrder.h"
#include "records/itemPosition.h"
#include "ui/controls/CColorPickStatic.h"
#include "ui/controls/CFontPickStatic.h"
#include "ui/controls/NumberBoxText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>

namespace {

// The bit in AccountMain::flags behind "Send email to". InitDialog() tests it, and accept() sets
// or clears it without touching the other bits.
constexpr uint32_t kSendEmailBit = 0x4000;

// The object name carries the control's id, so the widget can be looked up by it.
QCheckBox* Check(QWidget* parent, const char* id, const char* text)
{
    auto* box = new QCheckBox(QLatin1String(text), parent);
    box->setObjectName(QLatin1String(id));
    return box;
}

// Gives access to a setting's fields by number, so that the limit edits can be loaded and stored
// in a loop. The index is not checked: it must be 0 to 11, and the callers pass the 3 to 11 of
// kLimits. The result refers into the setting passed in, so writing through it changes that
// object.
uint32_t& Word(RiskCtrlSetting& s, int word)
{
    // The order here is what the word numbers in kLimits count: 3 is sharesPerOrder, 7
    // percentPerSymbol and 11 dollarsPerDay. Moving an entry would make an edit show and save
    // another limit.
    uint32_t* words[] = {&s.accountId,        &s.flags,           &s.value4,           &s.sharesPerOrder,
                         &s.dollarsPerOrder,  &s.sharesPerSymbol, &s.dollarsPerSymbol, &s.percentPerSymbol,
                         &s.executionsPerSymbol, &s.outOfRangePercent, &s.sharesPerDay, &s.dollarsPerDay};
    return *words[word];
}

// An alert address is one plain address: no line breaks, commas or blanks, which
// would add recipients or headers to the server's mail.
bool IsPlainAddress(const QString& text)
{
    for (QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == u',' || c.isSpace())
            return false;
    }
    // An empty text passes, which lets the user clear the address. The length is counted in UTF-16
    // units, so the UTF-8 form can be longer than 50 bytes; accept() cuts it to the record's
    // field.
    return text.size() <= 50;
}

} // namespace

// Row i describes m_limits[i] when the edits are built, loaded and checked. The third value is the
// index for Word(), the last the highest number accept() takes, with 0 as the lowest. The largest,
// 1000000000, still fits the uint32_t fields.
const std::array<dlgRiskCtrlConfig::LimitField, 9> dlgRiskCtrlConfig::kLimits = {{
    {"1784", "Share Per Order", 3, 1000000000},
    {"1031", "$ Amount Per Order", 4, 1000000000},
    {"1032", "Share Per Symbol", 5, 1000000000},
    {"1033", "$ Amount Per Symbol", 6, 1000000000},
    {"1034", "Percent Per Symbol", 7, 100},
    {"1036", "Limit Exe Per Symbol", 8, 10000000},
    {"1037", "Order Out of range ", 9, 100},
    {"1039", "Share Per Day", 10, 1000000000},
    {"1038", "$ Amount Per Day", 11, 1000000000},
}};

// The account is kept by reference and is written to after a successful send, so it must outlive
// the dialog. The widgets hold no values yet when this returns, and the counter timer is set up
// but not started.
dlgRiskCtrlConfig::dlgRiskCtrlConfig(itemAccount& account, QWidget* parent) : QDialog(parent), m_account(account)
{
    setObjectName(QStringLiteral("dlgRiskCtrlConfig"));
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(BuildDisplayGroup());
    left->addWidget(BuildAlertGroup());
    auto* right = new QVBoxLayout;
    right->addWidget(BuildLimitGroup());
    right->addWidget(BuildManageGroup());
    columns->addLayout(left);
    columns->addLayout(right);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Kept so that InitDialog() can disable OK for read-only users.
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("IDOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("IDCANCEL"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &dlgRiskCtrlConfig::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &dlgRiskCtrlConfig::reject);
    m_counterTimer.setInterval(kCounterTimerMs);
    connect(&m_counterTimer, &QTimer::timeout, this, &dlgRiskCtrlConfig::UpdateCounters);
}

QWidget* dlgRiskCtrlConfig::BuildDisplayGroup()
{
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    // Radio buttons exclude each other within one parent. The two group boxes therefore make two
    // independent pairs: choosing a price basis on the left leaves the choice on the right alone.
    auto* original = new QGroupBox(QStringLiteral("Stock Original Price Base On"), box);
    auto* originalRow = new QHBoxLayout(original);
    m_avgPx = new QRadioButton(QStringLiteral("Avg Price"), original);
    m_avgPx->setObjectName(QStringLiteral("1022"));
    m_yClosePx = new QRadioButton(QStringLiteral("YClose Price"), original);
    m_yClosePx->setObjectName(QStringLiteral("1023"));
    originalRow->addWidget(m_avgPx);
    originalRow->addWidget(m_yClosePx);
    auto* unrealized = new QGroupBox(QStringLiteral("Calculate Unrealized Base On"), box);
    auto* unrealizedRow = new QHBoxLayout(unrealized);
    m_askBidPx = new QRadioButton(QStringLiteral("L1Ask/L1Bid Price"), unrealized);
    m_askBidPx->setObjectName(QStringLiteral("1834"));
    m_lastPx = new QRadioButton(QStringLiteral("Last Price"), unrealized);
    m_lastPx->setObjectName(QStringLiteral("1835"));
    unrealizedRow->addWidget(m_askBidPx);
    unrealizedRow->addWidget(m_lastPx);

    auto* accountColours = new QGroupBox(QStringLiteral("Color - Account"), box);
    auto* positionColours = new QGroupBox(QStringLiteral("Color - Position"), box);
    auto* accountGrid = new QGridLayout(accountColours);
    auto* positionGrid = new QGridLayout(positionColours);
    // Short, margin, cash, background of the positions; account background, text.
    const struct
    {
        const char* id;
        const char* label;
        QGroupBox* group;
        QGridLayout* layout;
    } swatches[] = {{"1786", "Short", positionColours, positionGrid},
                    {"1787", "Margin", positionColours, positionGrid},
                    {"1788", "Cash", positionColours, positionGrid},
                    {"1785", "Background", positionColours, positionGrid},
                    {"1789", "Background", accountColours, accountGrid},
                    {"1790", "Foregound", accountColours, accountGrid}};
    // The position of a swatch in this table is its index in m_swatches. The colour arrays in
    // InitDialog() and accept() list the settings in the same order, so a change to one needs the
    // same change in the other two.
    for (size_t i = 0; i < m_swatches.size(); ++i) {
        const auto& s = swatches[i];
        m_swatches[i] = new CColorPickStatic(s.group);
        m_swatches[i]->setObjectName(QLatin1String(s.id));
        m_swatches[i]->setFixedSize(40, 18);
        // Each group has its own grid, and rowCount() yields the row after those already there.
        // That lets one loop fill both groups without keeping two row counters.
        const int row = s.layout->rowCount();
        s.layout->addWidget(new QLabel(QLatin1String(s.label), s.group), row, 0);
        s.layout->addWidget(m_swatches[i], row, 1);
    }
    m_font = new CFontPickStatic(box);
    m_font->setObjectName(QStringLiteral("1782"));
    m_font->setText(QStringLiteral("ABCD Font"));
    m_font->setMinimumSize(120, 24);
    m_showGrid = Check(box, "1783", " Show Grid ");
    m_refresh = RiskEdit(box, "1026");
    auto* refreshRow = new QHBoxLayout;
    refreshRow->addWidget(new QLabel(QStringLiteral("Quotes are refreshed by"), box));
    refreshRow->addWidget(m_refresh);
    refreshRow->addWidget(new QLabel(QStringLiteral("seconds"), box));

    grid->addWidget(original, 0, 0);
    grid->addWidget(unrealized, 0, 1);
    grid->addWidget(accountColours, 1, 0);
    grid->addWidget(positionColours, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Font"), box), 2, 0);
    grid->addWidget(m_font, 2, 1);
    grid->addWidget(m_showGrid, 3, 0);
    grid->addLayout(refreshRow, 3, 1);
    return box;
}

QWidget* dlgRiskCtrlConfig::BuildAlertGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Alert"), this);
    auto* grid = new QGridLayout(group);
    m_ignoreAlert = Check(group, "2060", "Ignore Alert");
    m_emailDelay = RiskEdit(group, "1030");
    m_marginDrop = RiskEdit(group, "1024");
    m_totalDrop = RiskEdit(group, "1025");
    m_shortRise = RiskEdit(group, "1781");
    m_gainAlert = RiskEdit(group, "1029");
    m_lossAlert = RiskEdit(group, "1027");
    m_triggerReset = Check(group, "1905", "Trigger Liquidate Only");
    m_triggerFlatOut = Check(group, "1906", "Trigger Flat Out");
    // Both trigger boxes stay hidden and outside the grid, yet InitDialog() sets them and accept()
    // reads them. That carries resetAccounts and flatOut through the dialog unchanged.
    m_triggerReset->hide();
    m_triggerFlatOut->hide();
    m_sendEmail = Check(group, "1823", "Send email to");
    m_email = RiskEdit(group, "1028");
    m_email->setMaxLength(50);
    const struct
    {
        const char* label;
        QWidget* field;
        const char* unit;
    } rows[] = {{"Ignore Dravik Leverage Alert", m_ignoreAlert, ""},
                {"Alert Email Delay Every:", m_emailDelay, "Mins"},
                {"Margin Position Drop", m_marginDrop, "%"},
                {"Total Values Drop", m_totalDrop, "%"},
                {"Short Position Rise", m_shortRise, "%"},
                {"Total Real&&Unreal P/G", m_gainAlert, "$ gain"},
                {"Total Real&&Unreal P/L", m_lossAlert, "$ lost"}};
    int row = 0;
    for (const auto& r : rows) {
        // "&&" is the template's escape of one ampersand.
        grid->addWidget(new QLabel(QString::fromLatin1(r.label).replace(QStringLiteral("&&"), QStringLiteral("&")), group),
                        row, 0);
        grid->addWidget(r.field, row, 1);
        grid->addWidget(new QLabel(QLatin1String(r.unit), group), row, 2);
        ++row;
    }
    // After the loop, row is one past the last labelled line, so the e-mail line lands below the
    // table however many rows it has.
    grid->addWidget(m_sendEmail, row, 0);
    grid->addWidget(m_email, row, 1, 1, 2);
    return group;
}

QWidget* dlgRiskCtrlConfig::BuildLimitGroup()
{
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* branch = new QGroupBox(QStringLiteral("Branch Limitation"), box);
    auto* branchRow = new QHBoxLayout(branch);
    m_branchLimit = RiskEdit(branch, "1035");
    branchRow->addWidget(new QLabel(QStringLiteral("Total Buying Power"), branch));
    branchRow->addWidget(m_branchLimit);
    auto* limits = new QGroupBox(QStringLiteral("Limitation"), box);
    auto* grid = new QGridLayout(limits);
    // The index is both the grid row and the link between an edit and its kLimits entry.
    for (size_t i = 0; i < kLimits.size(); ++i) {
        m_limits[i] = RiskEdit(limits, kLimits[i].id);
        grid->addWidget(new QLabel(QLatin1String(kLimits[i].label), limits), static_cast<int>(i), 0);
        grid->addWidget(m_limits[i], static_cast<int>(i), 1);
    }
    auto* place = new QGroupBox(QStringLiteral("Place"), box);
    auto* placeRow = new QHBoxLayout(place);
    m_buy = Check(place, "1791", "Buy Order");
    m_liquidate = Check(place, "1792", "Liquidate Order");
    m_shortSell = Check(place, "1793", "Short Sell Order");
    m_disableAll = Check(place, "1794", "Disable All");
    // Hidden and not placed in the row; the state of the three order boxes stands for trading
    // being off.
    m_disableAll->hide();
    placeRow->addWidget(m_buy);
    placeRow->addWidget(m_liquidate);
    placeRow->addWidget(m_shortSell);
    layout->addWidget(branch);
    layout->addWidget(limits);
    layout->addWidget(place);
    return box;
}

QWidget* dlgRiskCtrlConfig::BuildManageGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Manage Account"), this);
    auto* grid = new QGridLayout(group);
    m_openOrders = new QLabel(group);
    m_openOrders->setObjectName(QStringLiteral("1817"));
    m_cancelOrders = RiskButton(group, "1818", "Cancel Orders");
    m_openPositions = new QLabel(group);
    m_openPositions->setObjectName(QStringLiteral("1822"));
    m_flatOut = RiskButton(group, "1820", "Flat Out");
    m_toggleTrading = RiskButton(group, "1904", "Disable/Enable Trading");
    m_resetAccount = RiskButton(group, "1819", "Reset Account");
    m_openBP = new QLabel(group);
    m_openBP->setObjectName(QStringLiteral("1821"));
    // These two are kept out of the grid as well as hidden. UpdateCounters() still writes the text
    // of m_openBP, so the label has to exist.
    m_resetAccount->hide();
    m_openBP->hide();
    grid->addWidget(m_openOrders, 0, 0);
    grid->addWidget(m_cancelOrders, 0, 1);
    grid->addWidget(m_openPositions, 1, 0);
    grid->addWidget(m_flatOut, 1, 1);
    grid->addWidget(m_toggleTrading, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Single flat out by right clicking on Position Grid"), group), 3, 0, 1, 2);
    connect(m_cancelOrders, &QPushButton::clicked, this, &dlgRiskCtrlConfig::OnCancelOrders);
    connect(m_flatOut, &QPushButton::clicked, this, &dlgRiskCtrlConfig::OnFlatOut);
    connect(m_toggleTrading, &QPushButton::clicked, this, &dlgRiskCtrlConfig::OnToggleTrading);
    return group;
}

// Loads the widgets from m_settings and the account's records, then starts the counters. It
// changes no record, and running it again drops whatever was typed.
void dlgRiskCtrlConfig::InitDialog()
{
    m_avgPx->setChecked(m_settings.avgPx != 0);
    m_yClosePx->setChecked(m_settings.yClosePx != 0);
    m_askBidPx->setChecked(m_settings.askBidPx != 0);
    m_lastPx->setChecked(m_settings.lastPx != 0);
    setWindowTitle(QString::asprintf("Account: %s", m_account.main.name));
    m_font->SetPickMode(1);
    m_font->SetFontText(m_settings.font);
    m_font->SetTextColor(0);
    // Same order as the swatches: positions' short, margin, cash and background, then the
    // account's background and text.
    const COLORREF colours[] = {m_settings.shortText, m_settings.marginText, m_settings.cashText,
                                m_settings.positionBack, m_settings.accountBack, m_settings.accountText};
    for (size_t i = 0; i < m_swatches.size(); ++i)
        m_swatches[i]->SetColor(colours[i]);
    m_showGrid->setChecked(m_settings.showGrid != 0);
    m_refresh->setText(QString::number(m_settings.refresh));
    m_triggerReset->setChecked(m_settings.resetAccounts != 0);
    m_triggerFlatOut->setChecked(m_settings.flatOut != 0);

    const AccountMain& main = m_account.main;
    m_sendEmail->setChecked(main.flags & kSendEmailBit);
    m_email->setText(QString::fromUtf8(main.alertEmail));
    m_marginDrop->setText(QString::number(main.marginDrop));
    m_totalDrop->setText(QString::number(main.totalDrop));
    m_shortRise->setText(QString::number(main.shortRise));
    m_lossAlert->setText(NumberBoxText(main.lossAlert));
    m_gainAlert->setText(NumberBoxText(main.gainAlert));
    m_emailDelay->setText(QString::number(main.alertDelay));
    // A copy, because Word() needs a setting that can be written to.
    RiskCtrlSetting risk = m_account.risk;
    for (size_t i = 0; i < kLimits.size(); ++i)
        m_limits[i]->setText(QString::number(Word(risk, kLimits[i].word)));
    // Bits 1, 2 and 4 permit buying, liquidating and short selling, and bit 8 ignores the leverage
    // alert. Flags of 11, for example, tick Buy, Liquidate and Ignore Alert but not Short Sell.
    m_buy->setChecked(risk.flags & 1);
    m_liquidate->setChecked(risk.flags & 2);
    m_shortSell->setChecked(risk.flags & 4);
    m_ignoreAlert->setChecked(risk.flags & 8);
    // No permitted order kind at all counts as trading switched off. The dialog shows this by
    // disabling the three boxes, and OnToggleTrading() and accept() read that enabled state back,
    // so the boxes must not be disabled for another reason.
    const bool tradingOff = (risk.flags & 7) == 0;
    for (QCheckBox* box : {m_buy, m_liquidate, m_shortSell})
        box->setEnabled(!tradingOff);

    // Only a firm super admin can edit the branch limit. The text is filled in for everyone, since
    // accept() checks this field too.
    m_branchLimit->setEnabled(riskfields::IsFirmSuperAdmin());
    const itemBranch* branch = FindBranch(main.branchId);
    // An account whose branch is not found shows 0 here, and SendChanges() then skips the branch
    // step.
    m_branchLimit->setText(NumberBoxText(branch ? branch->buyingPowerLimit : 0));

    const bool readOnly = riskfields::IsReadOnlyUser();
    // Read-only users can look at the values and cancel the dialog. The handlers test the same
    // condition again, so they do not depend on the buttons being disabled.
    for (QPushButton* button : {m_cancelOrders, m_flatOut, m_toggleTrading, m_resetAccount, m_ok})
        button->setEnabled(!readOnly);
    // Called once directly, as the timer's first tick comes only after a full interval.
    UpdateCounters();
    m_counterTimer.start();
}

// Refilling before every modal run makes the dialog show the records as they are now, not the
// edits left from an earlier run that was cancelled.
int dlgRiskCtrlConfig::exec()
{
    InitDialog();
    return QDialog::exec();
}

// Accepting and rejecting both end in done(), so stopping the timer here covers both ways of
// closing.
void dlgRiskCtrlConfig::done(int result)
{
    m_counterTimer.stop();
    QDialog::done(result);
}

// Counts afresh on each call by walking the orders and the account's positions, so no counter has
// to be kept in step with them. Orders of other accounts and inactive ones are left out, as are
// positions with 0 shares; short positions count, because only zero is excluded.
void dlgRiskCtrlConfig::UpdateCounters()
{
    const uint32_t id = m_account.Id();
    int orders = 0, positions = 0;
    ForEachOrder([&](itemOrder& order) {
        if (order.accid == id && order.IsActive())
            ++orders;
    });
    ForEachPositionOf(id, [&](itemPosition& position) {
        if (position.shares != 0)
            ++positions;
    });
    m_openOrders->setText(QString::asprintf("has %d Open Orders.", orders));
    m_openPositions->setText(QString::asprintf("has %d Open Positions.", positions));
    m_openBP->setText(QString::asprintf("has %.f OpenBP.", m_account.equity.openBuyingPower));
}

// Takes effect at once, and leaving the dialog with Cancel does not take it back. Without an order
// link nothing is done.
void dlgRiskCtrlConfig::OnCancelOrders()
{
    if (riskfields::IsReadOnlyUser() || !riskfields::OrderLinkUp())
        return;
    CancelAccountOrders(m_account.Id());
}

void dlgRiskCtrlConfig::OnFlatOut()
{
    if (riskfields::IsReadOnlyUser())
        return;
    // The account id comes from the equity figures here, not from Id(). An id of 0 is refused with
    // a message, before the link is looked at.
    if (m_account.equity.accountId == 0) {
        ShowMessage("Account is invalid!");
        return;
    }
    if (riskfields::OrderLinkUp())
        FlatOutAccount(m_account.equity.accountId);
}

// Flips the three boxes together, judging by the Buy box since they share one state. Nothing is
// sent until OK, and the ticks stay as they were, so disabling and enabling again brings back the
// same choice.
void dlgRiskCtrlConfig::OnToggleTrading()
{
    const bool enable = !m_buy->isEnabled();
    for (QCheckBox* box : {m_buy, m_liquidate, m_shortSell})
        box->setEnabled(enable);
}

// Runs in three stages: check the fields, copy them into the settings and the two changed records,
// then send. An early return leaves the dialog open with the entries intact. The checks stop at
// the first field that fails.
void dlgRiskCtrlConfig::accept()
{
    if (riskfields::IsReadOnlyUser())
        return;
    using riskfields::Checked;
    using riskfields::CheckedInteger;
    // Every field first: one that fails sends nothing.
    const auto refresh = CheckedInteger(m_refresh, 1, 60);
    if (!refresh)
        return;
    const auto delay = CheckedInteger(m_emailDelay, 0, 60);
    if (!delay)
        return;
    // 255 is the top of the uint8_t these percentages are stored in, so the casts further down
    // lose nothing.
    const auto marginDrop = CheckedInteger(m_marginDrop, 0, 255);
    if (!marginDrop)
        return;
    const auto totalDrop = CheckedInteger(m_totalDrop, 0, 255);
    if (!totalDrop)
        return;
    const auto shortRise = CheckedInteger(m_shortRise, 0, 255);
    if (!shortRise)
        return;
    const auto gain = Checked(m_gainAlert, 0, 100000000);
    if (!gain)
        return;
    const auto loss = Checked(m_lossAlert, 0, 100000000);
    if (!loss)
        return;
    if (!IsPlainAddress(m_email->text())) {
        ShowMessage("The alert e-mail must be one plain address (no blanks, commas or line breaks).");
        m_email->setFocus();
        return;
    }
    const auto branchLimit = Checked(m_branchLimit, 0, 1000000000);
    if (!branchLimit)
        return;
    // Starts from the stored setting, so fields without an edit keep their values. The loop writes
    // to the copy, and a limit that fails halfway leaves the account's own setting as it was.
    RiskCtrlSetting risk = m_account.risk;
    for (size_t i = 0; i < kLimits.size(); ++i) {
        const auto value = CheckedInteger(m_limits[i], 0, kLimits[i].high);
        if (!value)
            return;
        Word(risk, kLimits[i].word) = static_cast<uint32_t>(*value);
    }
    // Tested before anything is written: with the link down, neither m_settings nor the account
    // has changed, and OK can be pressed again later.
    if (!riskfields::OrderLinkUp())
        return;

    m_settings.avgPx = m_avgPx->isChecked() ? 1 : 0;
    m_settings.yClosePx = m_yClosePx->isChecked() ? 1 : 0;
    m_settings.askBidPx = m_askBidPx->isChecked() ? 1 : 0;
    m_settings.lastPx = m_lastPx->isChecked() ? 1 : 0;
    m_settings.font = m_font->GetFontText(RiskCtrlSettings::kFontTextMax);
    // Pointers in the order of the swatches, so that index i writes the setting that InitDialog()
    // read for it.
    COLORREF* colours[] = {&m_settings.shortText, &m_settings.marginText, &m_settings.cashText,
                           &m_settings.positionBack, &m_settings.accountBack, &m_settings.accountText};
    for (size_t i = 0; i < m_swatches.size(); ++i)
        *colours[i] = m_swatches[i]->GetColor();
    m_settings.showGrid = m_showGrid->isChecked() ? 1 : 0;
    m_settings.refresh = static_cast<int>(*refresh);
    m_settings.resetAccounts = m_triggerReset->isChecked() ? 1 : 0;
    m_settings.flatOut = m_triggerFlatOut->isChecked() ? 1 : 0;

    // Begins as a copy of the account's main part. Fields the dialog does not edit therefore stay
    // equal, and the comparison in SendChanges() finds only real edits.
    itemAccount changed;
    changed.CopyMain(m_account);
    AccountMain& main = changed.main;
    main.flags = m_sendEmail->isChecked() ? main.flags | kSendEmailBit : main.flags & ~kSendEmailBit;
    main.marginDrop = static_cast<uint8_t>(*marginDrop);
    main.totalDrop = static_cast<uint8_t>(*totalDrop);
    main.shortRise = static_cast<uint8_t>(*shortRise);
    main.lossAlert = *loss;
    main.alertDelay = static_cast<uint32_t>(*delay);
    main.gainAlert = *gain;
    // Cut to one byte less than the field, which leaves room for the closing zero. The field is
    // cleared first so that a shorter address keeps no tail of the old one: writing "ab" over
    // "wxyz" would otherwise leave "abyz".
    const QByteArray email = m_email->text().toUtf8().left(sizeof main.alertEmail - 1);
    std::memset(main.alertEmail, 0, sizeof main.alertEmail);
    std::memcpy(main.alertEmail, email.constData(), static_cast<size_t>(email.size()));

    // Set from the account itself, so the request does not depend on the id held in the copied
    // setting.
    risk.accountId = m_account.Id();
    // Disabled boxes mean trading is off whatever their ticks say. Clearing the low three bits
    // turns flags of 15 into 8: the order kinds go, the leverage alert bit stays.
    if (!m_buy->isEnabled()) {
        risk.flags &= ~7u;
    } else {
        risk.SetAllowsBuy(m_buy->isChecked()).SetAllowsLiquidate(m_liquidate->isChecked());
        risk.SetAllowsShortSell(m_shortSell->isChecked());
    }
    risk.SetIgnoresLeverageAlert(m_ignoreAlert->isChecked());
    if (!SendChanges(*branchLimit, changed, risk))
        return;
    QDialog::accept();
}

// Sends up to three requests in a fixed order: account alerts, risk setting, branch limit. A part
// without changes is skipped, and each local record is updated only after its own request went
// out. A failed step ends the method, leaving that record and the later ones unchanged, while
// earlier steps keep their effect.
bool dlgRiskCtrlConfig::SendChanges(double branchLimit, const itemAccount& changed, const RiskCtrlSetting& risk)
{
    // The mask says which fields differ and goes along with the request; 0 means there is nothing
    // to send.
    if (const uint32_t mask = changed.Compare(m_account)) {
        if (!SendAccountAlerts(changed, mask))
            return riskfields::OrderLinkUp();
        m_account.main = changed.main;
    }
    if (const uint32_t mask = risk.Compare(m_account.risk)) {
        if (!SendRiskCtrlUpdate(risk, mask))
            return riskfields::OrderLinkUp();
        m_account.risk = risk;
    }
    // Looked up again rather than kept from InitDialog(). Without a branch this step is passed
    // over and the method still succeeds.
    itemBranch* branch = FindBranch(m_account.main.branchId);
    if (branch && branch->buyingPowerLimit != branchLimit) {
        const double sum = GetBranchBuyingPower(branch->id);
        // A warning only; the new limit is sent all the same. The small margin makes a limit equal
        // to the sum warn too: with a sum of 500000, both 400000 and 500000 bring the message and
        // 600000 does not. A limit of 0 is never compared.
        if (branchLimit < sum + 0.0001 && branchLimit != 0) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "Limit BP of the branch is %g BP < new %g, but the limit BP still be changed!", sum,
                          branchLimit);
            ShowMessage(text);
        }
        // The packet is built from a copy, so the shared branch record keeps the old limit until
        // the packet has been handed over.
        itemBranch updated = *branch;
        updated.buyingPowerLimit = branchLimit;
        uint8_t buffer[CPkgBuff::kMaxPacket];
        const uint8_t* packet = updated.BuildUpdate(buffer, 0x801);
        if (!packet || !g_OrderServer.IsLoggedOn())
            return riskfields::OrderLinkUp();
        g_OrderServer.SendPackage(packet);
        branch->buyingPowerLimit = branchLimit;
    }
    return true;
}
