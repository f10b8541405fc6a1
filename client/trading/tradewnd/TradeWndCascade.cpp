// The order form's account box, route cascade, order-type states and default orders.
#include "client/trading/tradewnd/TradeWnd.h"

#include "client/trading/AccountCombo.h"
#include "client/trading/ComboText.h"
#include "client/trading/TradingLangText.h"
#include "client/trading/window/ITradePanelHost.h"
#include "core/ClientConfig.h"
#include "core/DefOrderRule.h"
#include "core/IUserNotify.h"
#include "records/IssueInfo.h"
#include "records/OptInfo.h"
#include "records/RouteCfg.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemTrader.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace tradewnd;

namespace {

// Length cut for every part taken through KeyPart and for the route and type parts in
// OnSubRouteChanged and OnOrderTypeChanged. Parts are joined with commas to look up the choices in
// RouteCfg.
constexpr int kKeyPart = 19;

void Fill(QComboBox* box, const std::vector<std::string>& texts, int selected)
{
    // A null box is skipped, so the cascade handlers can pass the result of Combo straight in.
    if (box)
        FillComboTexts(box, texts, selected);
}

// The sub-route's part of a route key: the one blank of "no sub-route" counts as empty.
std::string KeyPart(const QString& text)
{
    // The cut counts QString characters and comes before the conversion to UTF-8, so it cannot
    // split a character's bytes. Only a text of exactly one space becomes empty; two spaces stay
    // as they are.
    const std::string part = text.left(kKeyPart).toStdString();
    return part == " " ? std::string() : part;
}

// The display text of an account: its name, or its id for an unknown account.
std::string AccountDisplayText(int32_t accountId, bool idWhenUnknown)
{
    if (const itemAccount* account = FindAccount(static_cast<uint32_t>(accountId)))
        return std::string(TextOf(account->main.name));
    // For an unknown account 77 this gives "77" or an empty text. SelectAccountById asks for the
    // empty one, so that nothing matches; OnDefaultButton asks for the id.
    return idWhenUnknown ? std::to_string(accountId) : std::string();
}

} // namespace

// --- accounts ---

void TradeWnd::RefillAccounts()
{
    if (!m_accounts)
        m_accounts = std::make_unique<AccountCombo>(Combo(kAccountBox));
    else
        m_accounts->Refill();
}

void TradeWnd::ClearAccountBox()
{
    // Needs the AccountCombo that RefillAccounts creates on its first run, as does SettleAccounts.
    m_accounts->Clear();
}

void TradeWnd::SettleAccounts()
{
    // The id is compared before and after, so the route boxes are refilled, and the user's choices
    // in them replaced, only when settling really changed the account.
    const int before = GetAccountId();
    m_accounts->Settle();
    if (GetAccountId() != before)
        OnAccountSelChange();
}

int TradeWnd::GetAccountId() const
{
    const QComboBox* box = Combo(kAccountBox);
    // 0 stands for "no account selected", and callers that compare ids before and after a change
    // rely on it.
    if (box->currentIndex() < 0)
        return 0;
    return static_cast<int>(ParseAccountText(box->currentText().toStdString()));
}

itemAcctLink* TradeWnd::GetAccountLink() const
{
    return ParseAcctLinkText(Combo(kAccountBox)->currentText().toStdString());
}

// Takes the first row that starts with the text, ignoring case; an empty text therefore takes the
// first row. Without a match the selection stays. The method does not call OnAccountSelChange
// itself.
void TradeWnd::SelectAccount(const QString& text)
{
    QComboBox* box = Combo(kAccountBox);
    for (int row = 0; row < box->count(); ++row) {
        if (box->itemText(row).startsWith(text, Qt::CaseInsensitive)) {
            box->setCurrentIndex(row);
            return;
        }
    }
}

void TradeWnd::SelectAccountText(const std::string& text)
{
    QComboBox* box = Combo(kAccountBox);
    // The whole text must match here, unlike the prefix search of SelectAccount.
    const int row = box->findText(QString::fromStdString(text), Qt::MatchExactly);
    if (row >= 0)
        box->setCurrentIndex(row);
}

void TradeWnd::SelectAccountById(int accountId)
{
    QComboBox* box = Combo(kAccountBox);
    // An id of -1 means "no account" and empties the selection.
    if (accountId == -1) {
        box->setCurrentIndex(-1);
    } else {
        const QString wanted = QString::fromStdString(AccountDisplayText(accountId, false));
        const bool accountFirst = g_AcctTraderOrder == 1;
        int found = -1;
        for (int row = 0; row < box->count() && found < 0; ++row) {
            const QString entry = box->itemText(row);
            const int colon = entry.indexOf(':');
            // An entry holds two parts around a colon, and g_AcctTraderOrder says which one is the
            // account. For "A1:Bob" the part is "A1" when the account comes first and "Bob"
            // otherwise; an entry without a colon is compared whole.
            const QString part = colon < 0 ? entry : accountFirst ? entry.left(colon) : entry.mid(colon + 1);
            // An unknown account gives an empty text, which must not match an entry whose account
            // part is empty.
            if (!wanted.isEmpty() && part == wanted)
                found = row;
        }
        // With no match found is still -1, so the box ends with no selection instead of keeping
        // the former account.
        box->setCurrentIndex(found);
    }
    OnAccountSelChange();
}

// Gives 1 for a CFD account and 0 for another one. The caller chooses the result for no selection
// or an unknown account: OnAccountSelChange passes 1, the other callers in this file pass 0.
int TradeWnd::RouteTableOfAccount(int none) const
{
    if (Combo(kAccountBox)->currentIndex() < 0)
        return none;
    const itemAccount* account = FindAccount(static_cast<uint32_t>(GetAccountId()));
    if (!account)
        return none;
    return account->IsCFD() ? 1 : 0;
}

// --- the route cascade ---

void TradeWnd::SetOptionMode(bool on)
{
    if (m_optionMode == on)
        return;
    // Must be set before OnAccountSelChange, because GetDefaultOrder reads the mode when the
    // window has neither an option nor a quote record.
    m_optionMode = on;
    if (Combo(kAccountBox)->currentIndex() < 0)
        RefillAccounts();
    OnAccountSelChange();
}

void TradeWnd::OnAccountSelChange()
{
    // The table is remembered for OnRouteSelChange and OnSubRouteSelChange. It has to be set
    // first, since ApplyDefaultOrder below runs both of them.
    m_routeTableSel = RouteTableOfAccount(1);
    const RouteCfg::Choices c = GetClientConfig().GetRouteCfg(m_routeTableSel).FillRouteCombos(Section());
    Fill(Combo(kRouteBox), c.routes, c.route);
    Fill(Combo(kSubRouteBox), c.subRoutes, c.subRoute);
    Fill(Combo(kTypeBox), c.types, c.type);
    Fill(Combo(kTifBox), c.timesInForce, c.timeInForce);
    Fill(Combo(kStrategyBox), c.strategies, c.strategy);
    // Comes last, because it selects among the entries just filled in and overrides the selections
    // that came with them.
    ApplyDefaultOrder();
}

void TradeWnd::OnRouteSelChange()
{
    // A limit price is dropped on a route change unless the configuration flag keeps it.
    if (!(GetClientConfig().defOrderFlags & OrderHandleFlags::kKeepPriceOnRoute))
        if (QLineEdit* limit = Edit(kLimitBox))
            limit->clear();
    const QComboBox* route = Combo(kRouteBox);
    const std::string text = route->currentIndex() < 0 ? std::string() : route->currentText().toStdString();
    const RouteCfg::Choices c = GetClientConfig().GetRouteCfg(m_routeTableSel).OnRouteSelected(text, Section());
    // The route box itself is not refilled; only the boxes that depend on it are.
    Fill(Combo(kSubRouteBox), c.subRoutes, c.subRoute);
    Fill(Combo(kTypeBox), c.types, c.type);
    Fill(Combo(kTifBox), c.timesInForce, c.timeInForce);
    Fill(Combo(kStrategyBox), c.strategies, c.strategy);
    if (m_inChartFrame)
        if (auto* host = dynamic_cast<ITradePanelHost*>(m_host))
            host->OnPanelRouteChanged();
}

void TradeWnd::OnSubRouteSelChange()
{
    const QComboBox* route = Combo(kRouteBox);
    const QComboBox* sub = Combo(kSubRouteBox);
    const QString routeText = route->currentIndex() < 0 ? QString() : route->currentText();
    const QString subText = sub->currentIndex() < 0 ? QString() : sub->currentText();
    // Route "ABC" with the blank sub-route gives the key "ABC,", and with sub-route "X" it gives
    // "ABC,X".
    const std::string key = routeText.toStdString() + "," + KeyPart(subText);
    const RouteCfg::Choices c = GetClientConfig().GetRouteCfg(m_routeTableSel).OnSubRouteSelected(key, Section());
    Fill(Combo(kTypeBox), c.types, c.type);
    Fill(Combo(kTifBox), c.timesInForce, c.timeInForce);
    Fill(Combo(kStrategyBox), c.strategies, c.strategy);
}

void TradeWnd::OnRouteChanged(const QString& route)
{
    // The table is looked up afresh from the account here, not taken from m_routeTableSel.
    const int table = RouteTableOfAccount(0);
    const RouteCfg::Choices c = GetClientConfig().GetRouteCfg(table).OnRouteSelected(route.toStdString(), Section());
    Fill(Combo(kSubRouteBox), c.subRoutes, c.subRoute);
    Fill(Combo(kTypeBox), c.types, c.type);
    Fill(Combo(kTifBox), c.timesInForce, c.timeInForce);
    Fill(Combo(kStrategyBox), c.strategies, c.strategy);
    // Narrows the type, time-in-force and strategy boxes again for the sub-route just selected. It
    // reads the route from the box, not from the parameter, so the box should already show that
    // route.
    OnSubRouteSelChange();
}

void TradeWnd::OnSubRouteChanged()
{
    const std::string key = GetRoute().left(kKeyPart).toStdString() + "," + KeyPart(GetSubRoute());
    const RouteCfg::Choices c = GetClientConfig().GetRouteCfg(RouteTableOfAccount(0)).OnSubRouteSelected(key, Section());
    Fill(Combo(kTypeBox), c.types, c.type);
    Fill(Combo(kTifBox), c.timesInForce, c.timeInForce);
    Fill(Combo(kStrategyBox), c.strategies, c.strategy);
    // The type box was just refilled, so the price boxes must follow its new selection; this also
    // refills time in force and strategy for that type.
    OnOrderTypeChanged();
}

bool TradeWnd::SelectRoute(const QString& route)
{
    QComboBox* box = Combo(kRouteBox);
    const int row = box->findText(route, Qt::MatchFixedString);
    // An unknown route falls back to the first row, or to no selection in an empty box. The result
    // is still false then, so the caller can tell a fallback from a match.
    box->setCurrentIndex(row >= 0 ? row : box->count() > 0 ? 0 : -1);
    return row >= 0;
}

bool TradeWnd::SelectSubRouteText(const QString& subRoute)
{
    QComboBox* box = Combo(kSubRouteBox);
    for (int row = 0; row < box->count(); ++row) {
        if (box->itemText(row).startsWith(subRoute, Qt::CaseInsensitive)) {
            box->setCurrentIndex(row);
            // Run even when the row was already selected, so the dependent boxes are refilled in
            // any case.
            OnSubRouteSelChange();
            return true;
        }
    }
    // No fallback to the first row here: the selection and the dependent boxes stay untouched.
    return false;
}

void TradeWnd::SelectSubRoute(const QString& subRoute)
{
    SelectSubRouteText(subRoute);
}

void TradeWnd::SelectOrderType(const QString& type)
{
    QComboBox* box = Combo(kTypeBox);
    const int row = box->findText(type, Qt::MatchFixedString);
    box->setCurrentIndex(row >= 0 ? row : box->count() > 0 ? 0 : -1);
}

void TradeWnd::SelectTIF(const QString& tif)
{
    QComboBox* box = Combo(kTifBox);
    const int row = box->findText(tif, Qt::MatchFixedString);
    box->setCurrentIndex(row >= 0 ? row : box->count() > 0 ? 0 : -1);
}

void TradeWnd::SelectLimitType()
{
    QComboBox* box = Combo(kTypeBox);
    const int row = box->findText(QStringLiteral("LIMIT"), Qt::MatchFixedString);
    // A missing LIMIT is reported and the current type kept, where SelectOrderType would quietly
    // take the first row.
    if (row < 0) {
        ShowMessage("Order Type: LIMIT does not exist!");
        return;
    }
    box->setCurrentIndex(row);
    OnOrderTypeChanged();
}

int TradeWnd::SelectOrderTypeByIndex(int index)
{
    static const char* const kTypes[] = {"LIMIT", "MARKET", "RANGE", "STOP", "STOP LIMIT", "TRAILING($)"};
    // Index 3 selects "STOP". An index outside 0 to 5 keeps the current type, yet the box states
    // are still brought up to date. The bound must follow the length of kTypes.
    if (index >= 0 && index < 6)
        SelectComboText(Combo(kTypeBox), QString::fromLatin1(kTypes[index]));
    return OnOrderTypeChanged();
}

// --- the order type's box states ---

namespace {

// One row per order type: which boxes and spins are enabled, which labels change, and which boxes
// must give up the focus. Unused places in focusLeaves are zero-filled; MARKET uses all six, so a
// longer list needs a larger array.
struct TypeState
{
    const char* type;
    bool limit, stop, trailing, reserve;
    bool limitSpins, stopSpins, trailingSpins;
    const char* trailingLabel; // null: unchanged
    bool rangeLabels;
    int focusLeaves[6]; // 0 ends the list
};

// Types are matched exactly, including case. A type without a row keeps the box states of the type
// before it and gets only the spins and labels of the reset.
const TypeState kTypeStates[] = {
    {"MARKET", false, false, false, false, false, false, false, nullptr, false,
     {kLimitBox, kStopBox, kTrailingBox, kReserveBox, kLimitSpin, kLimitFineSpin}},
    {"LIMIT", true, false, false, true, true, false, false, nullptr, false, {kStopBox, kTrailingBox}},
    {"STOP", false, true, false, false, true, true, false, nullptr, false, {kLimitBox, kTrailingBox, kReserveBox}},
    {"STOP LIMIT", true, true, false, true, true, true, true, nullptr, false, {kTrailingBox}},
    {"TRAILING(%)", false, false, true, false, true, false, true, "Trailing(%)", false,
     {kLimitBox, kStopBox, kReserveBox}},
    {"TRAILING($)", false, false, true, false, true, false, true, "Trailing($)", false,
     {kLimitBox, kStopBox, kReserveBox}},
    {"RANGE", true, true, false, false, true, true, true, nullptr, true, {kTrailingBox, kReserveBox}},
    {"PEGGING", true, false, false, false, true, false, false, nullptr, false, {kStopBox, kTrailingBox, kReserveBox}},
};

} // namespace

int TradeWnd::OnOrderTypeChanged()
{
    QComboBox* typeBox = Combo(kTypeBox);
    // 0 tells the caller that nothing was done because a needed box is missing; a completed run
    // returns 1.
    if (!typeBox || !Combo(kRouteBox) || !Combo(kSubRouteBox))
        return 0;
    const QString type = typeBox->currentIndex() < 0 ? QString() : typeBox->currentText();
    // The reset: limit spins on, stop and trailing spins off, the reserve spin on.
    for (int id : {kLimitSpin, kLimitFineSpin, kReserveSpin})
        SetEnabled(id, true);
    for (int id : {kStopSpin, kStopFineSpin, kTrailingSpin, kTrailingFineSpin})
        SetEnabled(id, false);
    // RANGE renames these two labels, so each run restores them before looking at the new type.
    Label(kLimitLabel)->setText(LangText("limit_price", "Limit Price"));
    Label(kStopLabel)->setText(LangText("stop_price", "Stop Price"));
    for (const TypeState& state : kTypeStates) {
        if (type != QLatin1String(state.type))
            continue;
        SetEnabled(kLimitBox, state.limit);
        SetEnabled(kStopBox, state.stop);
        SetEnabled(kTrailingBox, state.trailing);
        SetEnabled(kReserveBox, state.reserve);
        for (int id : {kLimitSpin, kLimitFineSpin})
            SetEnabled(id, state.limitSpins);
        for (int id : {kStopSpin, kStopFineSpin})
            SetEnabled(id, state.stopSpins);
        for (int id : {kTrailingSpin, kTrailingFineSpin})
            SetEnabled(id, state.trailingSpins);
        if (state.trailingLabel)
            Label(kTrailingLabel)->setText(QString::fromLatin1(state.trailingLabel));
        if (state.rangeLabels) {
            Label(kLimitLabel)->setText(QStringLiteral("High Price"));
            Label(kStopLabel)->setText(QStringLiteral("Low Price"));
        }
        for (int id : state.focusLeaves)
            if (id && FocusIn({id})) {
                // The focus sits in a box this type does not use, so it is moved away, once at
                // most.
                FocusSymbol();
                break;
            }
        break;
    }
    // The key now has three parts: route "ABC", the blank sub-route and LIMIT give "ABC,,LIMIT".
    const std::string key = GetRoute().left(kKeyPart).toStdString() + "," + KeyPart(GetSubRoute()) + "," +
                            type.left(kKeyPart).toStdString();
    const RouteCfg::Choices c = GetClientConfig().GetRouteCfg(RouteTableOfAccount(0)).FillTimeForceAndStrategy(key, Section());
    Fill(Combo(kTifBox), c.timesInForce, c.timeInForce);
    Fill(Combo(kStrategyBox), c.strategies, c.strategy);
    return 1;
}

// --- default orders ---

const DefOrderCfg* TradeWnd::GetDefaultOrder() const
{
    const ClientConfig& config = GetClientConfig();
    const DefOrderSet own{m_defaults[0], m_defaults[1], m_defaults[2]};
    DefOrderQuery query;
    // An option record wins over a quote record. With neither, the query says only whether the
    // window is in option mode.
    if (m_optionRecord) {
        query.hasSymbol = true;
        query.option = true;
    } else if (m_quoteRecord) {
        query.hasSymbol = true;
        query.marketLetter = m_quoteRecord->marketCode;
    } else {
        query.option = m_optionMode;
    }
    return PickDefOrder(query, GlobalDefOrders(config), &own, m_ownFlags, m_followsGlobal);
}

void TradeWnd::ApplyDefaultOrder()
{
    const DefOrderCfg* record = GetDefaultOrder();
    // Without a default order the selections made by the cascade stand.
    if (!record)
        return;
    // The order from route down to strategy matters. Each handler refills the boxes below it, so a
    // type or time in force selected earlier would be overwritten.
    SelectComboText(Combo(kRouteBox), QString::fromStdString(record->GetRoute()));
    OnRouteSelChange();
    SelectComboText(Combo(kSubRouteBox), QString::fromStdString(record->GetSubRoute()));
    OnSubRouteSelChange();
    SelectComboText(Combo(kTypeBox), QString::fromStdString(record->GetOrderType()));
    OnOrderTypeChanged();
    SelectComboText(Combo(kTifBox), QString::fromStdString(record->GetTimeForce()));
    SelectComboText(Combo(kStrategyBox), QString::fromStdString(record->GetStrategy()));
}

void TradeWnd::OnDefaultButton()
{
    const DefOrderCfg* record = GetDefaultOrder();
    if (!record)
        return;
    // A share count of -1 means the default order has none and empties the box.
    Edit(kShareBox)->setText(record->GetShares() == -1 ? QString() : QString::number(record->GetShares()));
    if (!IsChecked(ITradePanel::kLockAccount)) {
        const int before = GetAccountId();
        QComboBox* box = Combo(kAccountBox);
        // A default order without an account (the option record, a window's own records
        // stored before any logon gave them one, the CFD fallback) keeps the window's
        // account: an emptied box would leave only the CFD routes, which cannot send.
        if (record->GetAccountId() != -1) {
            const QString text = QString::fromStdString(AccountDisplayText(record->GetAccountId(), true));
            SelectComboText(box, text);
        }
        // OnAccountSelChange already applies the default order; the call below also covers a
        // locked or unchanged account.
        if (GetAccountId() != before)
            OnAccountSelChange();
    }
    ApplyDefaultOrder();
    // Cleared here as well, because OnRouteSelChange leaves the price in place when the keep-price
    // flag is set.
    Edit(kLimitBox)->clear();
}
