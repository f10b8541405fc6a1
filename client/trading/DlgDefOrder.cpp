/*
 * Edits two default-order records, OTC and listed, in twin columns whose boxes depend on each
 * other: the account picks a route table, and route, sub-route and type each decide what the boxes
 * below them offer. The caller runs SetDefaults, then OnInitDialog, then shows the dialog, and
 * calls GetDefaults after acceptance. The dialog works on its own copies, which OnOK writes from
 * the controls, so cancelling leaves the caller's records as they were. Both columns share one set
 * of handlers, told apart by the Group passed in.
 */
#include "client/trading/DlgDefOrder.h"

#include "client/shell/LangUi.h"
#include "client/trading/AccountCombo.h"
#include "client/trading/ComboText.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/DefOrderRule.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "core/text/TypedNumber.h"
#include "records/RouteCfg.h"
#include "records/itemAccount.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdint>
#include <optional>

namespace {

constexpr char kEquity = 'E';
constexpr int kMaxText = 99;

// The regular route table, or the CFD one for a CFD account or an unknown one.
RouteCfg& RouteTableFor(uint32_t accountId)
{
    const itemAccount* account = accountId ? FindAccount(accountId) : nullptr;
    // Id 0 skips the lookup and ends at table 1 through the null pointer; table 0 needs an account
    // that was found and is not CFD.
    return GetClientConfig().GetRouteCfg(!account || account->IsCFD() ? 1 : 0);
}

// A sub-route of one blank is no sub-route.
std::string KeyPart(const QComboBox* box)
{
    // The blank is dropped from lookup keys alone; ReadRecord stores the sub-route box's text as
    // it stands.
    std::string text = ComboText(box, kMaxText);
    return text == " " ? std::string() : text;
}

} // namespace

// Object names for one column's controls. The order of labels must match the texts and fields
// arrays in SetupGroup and the keys in ApplyLanguage, which pair up by index; a swap would put a
// caption beside the wrong control.
struct DlgDefOrder::Ids
{
    static const Ids kOtc;
    static const Ids kListed;

    const char* box;
    const char* shares;
    const char* account;
    const char* route;
    const char* subRoute;
    const char* type;
    const char* timeForce;
    const char* strategy;
    const char* labels[7]; // share, route, sub-route, type, time in force, strategy, account
};

const DlgDefOrder::Ids DlgDefOrder::Ids::kOtc{"1689", "1248", "1036", "1249", "1869", "1043", "1035", "1034",
                                              {"1157", "1158", "1999", "1857", "1159", "1854", "1690"}};
const DlgDefOrder::Ids DlgDefOrder::Ids::kListed{"1694", "1250", "1039", "1029", "1870", "1044", "1038", "1037",
                                                 {"1692", "1693", "2000", "1858", "1695", "1855", "1696"}};

DlgDefOrder::DlgDefOrder(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgDefOrder"));
    setWindowTitle(QStringLiteral("Configure Global Default Order"));
    SetupGroup(m_groups[0], Ids::kOtc, "OTC(NSDQ, BB, PINK SHEET) Stock Default");
    SetupGroup(m_groups[1], Ids::kListed, "Listed(AMEX, NYSE) Stock Default");

    useGlobalBox = new QCheckBox(QStringLiteral("Use Global Default"), this);
    useGlobalBox->setObjectName(QStringLiteral("1255"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    okButton->setObjectName(QStringLiteral("IDOK"));
    cancelButton = buttons->button(QDialogButtonBox::Cancel);
    cancelButton->setObjectName(QStringLiteral("IDCANCEL"));
    // Wired to the button's own click rather than the button box's accepted signal, so OK closes
    // the dialog only when OnOK reaches accept().
    connect(okButton, &QPushButton::clicked, this, &DlgDefOrder::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &DlgDefOrder::reject);

    auto* groups = new QHBoxLayout;
    groups->addWidget(m_groups[0].box);
    groups->addWidget(m_groups[1].box);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(useGlobalBox);
    layout->addWidget(buttons);
}

DlgDefOrder::~DlgDefOrder() = default;

// Builds one column. The lambdas below hold the group by reference, which works because it is an
// element of the dialog's own m_groups array and stays at one address for the dialog's life.
void DlgDefOrder::SetupGroup(Group& group, const Ids& ids, const char* title)
{
    group.box = new QGroupBox(QString::fromLatin1(title), this);
    group.box->setObjectName(QString::fromLatin1(ids.box));
    group.shares = new QLineEdit(group.box);
    group.shares->setObjectName(QString::fromLatin1(ids.shares));
    auto combo = [&group](const char* id) {
        auto* box = new QComboBox(group.box);
        box->setObjectName(QString::fromLatin1(id));
        box->setEditable(false);
        box->setMinimumContentsLength(10);
        return box;
    };
    group.account = combo(ids.account);
    group.route = combo(ids.route);
    group.subRoute = combo(ids.subRoute);
    group.type = combo(ids.type);
    group.timeForce = combo(ids.timeForce);
    group.strategy = combo(ids.strategy);
    // A starting table, so the pointer is set before the first account choice; group.accounts
    // stays null until OnInitDialog.
    group.table = &GetClientConfig().GetRouteCfg(0);

    auto* form = new QFormLayout(group.box);
    const char* const texts[7] = {"Share", "Route", "SubRoute", "Order Type", "Time In Force", "Strategy", "Account"};
    QWidget* const fields[7] = {group.shares, group.route, group.subRoute, group.type,
                                group.timeForce, group.strategy, group.account};
    for (int i = 0; i < 7; ++i) {
        auto* label = new QLabel(QString::fromLatin1(texts[i]), group.box);
        label->setObjectName(QString::fromLatin1(ids.labels[i]));
        form->addRow(label, fields[i]);
    }

    // activated fires for a user's choice and not for setCurrentIndex, so refilling a box from
    // code does not set off the handlers; ShowRecord has to call them itself.
    connect(group.account, &QComboBox::activated, this, [this, &group] { OnAccountSelected(group); });
    connect(group.route, &QComboBox::activated, this, [this, &group] { OnRouteSelected(group); });
    connect(group.subRoute, &QComboBox::activated, this, [this, &group] { OnSubRouteSelected(group); });
    connect(group.type, &QComboBox::activated, this, [this, &group] { OnTypeSelected(group); });
}

void DlgDefOrder::SetDefaults(const DefOrderCfg& listed, const DefOrderCfg& otc, const DefOrderCfg& option,
                              int32_t flags)
{
    m_listed = listed;
    m_otc = otc;
    m_option = option;
    m_flags = flags;
}

void DlgDefOrder::GetDefaults(DefOrderCfg& listed, DefOrderCfg& otc, DefOrderCfg& option, int32_t& flags) const
{
    listed = m_listed;
    otc = m_otc;
    option = m_option;
    flags = m_flags;
}

void DlgDefOrder::OnInitDialog()
{
    GetActionLog().Write(0, "Open default order config..");
    if (globalMode) {
        useGlobalBox->hide();
        setWindowTitle(QStringLiteral("Global Default Order Configure"));
    } else {
        setWindowTitle(QStringLiteral("Local Default Order Configure"));
    }
    // The pickers come first: each fills its account box on construction, and ShowRecord uses
    // group.accounts without a null check.
    for (Group& group : m_groups)
        group.accounts = std::make_unique<AccountCombo>(group.account, GetOwnLinkChoices);
    ShowRecord(m_groups[0], m_otc);
    ShowRecord(m_groups[1], m_listed);
    // Set even when the box is hidden, because OnOK derives the flag from it in global mode too;
    // skipping this would clear the bit on OK.
    useGlobalBox->setChecked(m_flags & OrderHandleFlags::kUseGlobal);
    ApplyLanguage();
}

void DlgDefOrder::ApplyLanguage()
{
    SetWndLangText(this, "default_order");
    const std::string stockDefault = GetLangText("stock_default");
    // With no translated text the English titles from SetupGroup stay.
    if (!stockDefault.empty()) {
        m_groups[0].box->setTitle(QStringLiteral("NASD ") + QString::fromStdString(stockDefault));
        m_groups[1].box->setTitle(QStringLiteral("NYSE ") + QString::fromStdString(stockDefault));
    }
    const char* const keys[7] = {"share", "route", "sub_route", "order_type", "time_force", "strategy", "account"};
    for (const Ids* ids : {&Ids::kOtc, &Ids::kListed}) {
        for (int i = 0; i < 7; ++i)
            SetWndLangText(findChild<QLabel*>(QString::fromLatin1(ids->labels[i])), keys[i]);
    }
    SetWndLangText(useGlobalBox, "use_default");
    SetWndLangText(okButton, "ok");
    SetWndLangText(cancelButton, "cancel");
}

// Shows a record from the top level down. Each handler refills the boxes below its own, so a value
// is selected, its handler run, and only then the next value selected; a type selected before
// OnSubRouteSelected, for example, would be overwritten by the table's choice.
void DlgDefOrder::ShowRecord(Group& group, const DefOrderCfg& record)
{
    group.shares->setText(QString::number(record.GetShares() == -1 ? 0 : record.GetShares()));
    std::string account;
    // -1 means no account: the text stays empty, and SelectText falls back to the first entry when
    // none has that text.
    if (record.GetAccountId() != -1)
        GetAccountNameText(static_cast<uint32_t>(record.GetAccountId()), account);
    group.accounts->SelectText(QString::fromStdString(account));
    OnAccountSelected(group);
    SelectComboText(group.route, QString::fromStdString(record.GetRoute()));
    OnRouteSelected(group);
    SelectComboText(group.subRoute, QString::fromStdString(record.GetSubRoute()));
    OnSubRouteSelected(group);
    SelectComboText(group.type, QString::fromStdString(record.GetOrderType()));
    OnTypeSelected(group);
    SelectComboText(group.timeForce, QString::fromStdString(record.GetTimeForce()));
    SelectComboText(group.strategy, QString::fromStdString(record.GetStrategy()));
}

// Switches the route table first, then refills the five dependent boxes from it. Their selections
// become the table's own, so ShowRecord selects the record's values afterwards.
void DlgDefOrder::OnAccountSelected(Group& group)
{
    group.table = &RouteTableFor(group.accounts->AccountId());
    const RouteCfg::Choices c = group.table->FillRouteCombos(kEquity);
    FillComboTexts(group.route, c.routes, c.route);
    FillComboTexts(group.subRoute, c.subRoutes, c.subRoute);
    FillComboTexts(group.type, c.types, c.type);
    FillComboTexts(group.timeForce, c.timesInForce, c.timeInForce);
    FillComboTexts(group.strategy, c.strategies, c.strategy);
}

void DlgDefOrder::OnRouteSelected(Group& group)
{
    const RouteCfg::Choices c = group.table->OnRouteSelected(ComboText(group.route, kMaxText), kEquity);
    FillComboTexts(group.subRoute, c.subRoutes, c.subRoute);
    FillComboTexts(group.type, c.types, c.type);
    FillComboTexts(group.timeForce, c.timesInForce, c.timeInForce);
    FillComboTexts(group.strategy, c.strategies, c.strategy);
}

void DlgDefOrder::OnSubRouteSelected(Group& group)
{
    // Route "ABC" with the blank sub-route gives the key "ABC,"; the comma stays so that the parts
    // keep their places.
    const std::string key = ComboText(group.route, kMaxText) + "," + KeyPart(group.subRoute);
    const RouteCfg::Choices c = group.table->OnSubRouteSelected(key, kEquity);
    FillComboTexts(group.type, c.types, c.type);
    FillComboTexts(group.timeForce, c.timesInForce, c.timeInForce);
    FillComboTexts(group.strategy, c.strategies, c.strategy);
}

void DlgDefOrder::OnTypeSelected(Group& group)
{
    // The same scheme with the type added: "ABC", a blank and "LMT" give "ABC,,LMT".
    const std::string key =
        ComboText(group.route, kMaxText) + "," + KeyPart(group.subRoute) + "," + ComboText(group.type, kMaxText);
    const RouteCfg::Choices c = group.table->FillTimeForceAndStrategy(key, kEquity);
    FillComboTexts(group.timeForce, c.timesInForce, c.timeInForce);
    FillComboTexts(group.strategy, c.strategies, c.strategy);
}

namespace {

// A group's share box as a count: 0 when empty, nothing when its whole text is not a count.
std::optional<int32_t> DefaultShares(const QLineEdit* box)
{
    const std::string text = box->text().toStdString();
    if (text.find_first_not_of(" \t") == std::string::npos)
        return 0;
    const std::optional<int64_t> count = TypedWhole(text);
    // Checked in 64 bits so the cast below cannot wrap: 2147483647 passes, 2147483648 is refused.
    if (!count || *count < 0 || *count > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(*count);
}

} // namespace

void DlgDefOrder::ReadRecord(const Group& group, DefOrderCfg& record) const
{
    // OnOK refuses an unreadable share text before calling this, so the fallback 0 is not reached
    // from there.
    record.SetShares(DefaultShares(group.shares).value_or(0));
    const uint32_t account = group.accounts->AccountId();
    // Records hold a signed id, with -1 for none. Both 0 and anything above 2147483647 become -1
    // instead of wrapping to some other negative number.
    record.SetAccountId(account >= 1 && account <= INT32_MAX ? static_cast<int32_t>(account) : -1);
    record.SetRoute(ComboText(group.route, kMaxText));
    record.SetSubRoute(ComboText(group.subRoute, kMaxText));
    record.SetOrderType(ComboText(group.type, kMaxText));
    record.SetTimeForce(ComboText(group.timeForce, kMaxText));
    record.SetStrategy(ComboText(group.strategy, kMaxText));
}

void DlgDefOrder::OnOK()
{
    // Both columns are checked before either is read, so a refusal keeps the dialog open with
    // m_otc and m_listed unchanged.
    for (const Group& group : m_groups)
        if (!DefaultShares(group.shares)) {
            ShowMessage("Shares must be a whole number.");
            group.shares->setFocus();
            return;
        }
    ReadRecord(m_groups[0], m_otc);
    ReadRecord(m_groups[1], m_listed);
    // While hidden the box keeps the state the flag word gave it.
    if (useGlobalBox->isChecked())
        m_flags |= OrderHandleFlags::kUseGlobal;
    else
        m_flags &= ~OrderHandleFlags::kUseGlobal;
    accept();
}

// accept() and reject() both end here in QDialog, so the closing log entry is written whichever
// button ends the dialog.
void DlgDefOrder::done(int result)
{
    GetActionLog().Write(0, "Close default order config..");
    QDialog::done(result);
}
