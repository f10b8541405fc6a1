// The order form's smaller commands: the context menu and its entries, "Show ECN
// only", the arrow-unit boxes, the account-link changes and the wiring of the controls.
#include "client/trading/tradewnd/TradeWnd.h"
#include "client/trading/tradewnd/ITradeHotkeys.h"

#include "client/shell/CClientApp.h"
#include "client/shell/frame/frmTemplet.h"
#include "client/trading/AccountCombo.h"
#include "client/trading/DlgDefOrder.h"
#include "client/trading/tradewnd/TradeOrderButton.h"
#include "client/trading/tradewnd/TradeWndRules.h"
#include "client/trading/window/TradeDefaults.h"
#include "client/trading/window/frmTrade.h"
#include "client/trading/window/frmTradeDtc.h"
#include "core/ClientConfig.h"
#include "core/DefOrderRule.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "records/itemAcctLink.h"
#include "records/itemTrader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>

using namespace tradewnd;

// The returned reference lets a caller replace how the dialog is run, for the whole process, since
// the function sits in a static shared by all forms. The default is exec(), which blocks until the
// dialog closes and returns its result code; a replacement must return QDialog::Accepted for
// OnDefaultOrder to store anything.
std::function<int(QDialog&)>& TradeWnd::DialogRunner()
{
    static std::function<int(QDialog&)> runner = [](QDialog& dialog) { return dialog.exec(); };
    return runner;
}

void TradeWnd::ConnectControls()
{
    // A null control is skipped, so a form that lacks one of these buttons still gets the others
    // connected.
    auto click = [this](int id, void (TradeWnd::*handler)()) {
        if (auto* button = ControlAs<QAbstractButton>(id))
            connect(button, &QAbstractButton::clicked, this, handler);
    };
    click(kLockButton, &TradeWnd::OnLockButton);
    click(kBidAskButton, &TradeWnd::OnBidAskButton);
    click(kPositionButton, &TradeWnd::OnPositionButton);
    click(kDefaultButton, &TradeWnd::OnDefaultButton);
    click(kCancelButton, &TradeWnd::OnCancelOrder);
    click(kTriggerReset, &TradeWnd::OnTriggerReset);
    click(kConfigButton, &TradeWnd::OnContextMenu);
    click(kShowEcnOnly, &TradeWnd::OnShowEcnOnly);
    click(kImplementRange, &TradeWnd::OnImplementRange);
    // The order buttons share one handler and differ by id. The id is captured by value because
    // the loop variable is gone when the click arrives.
    for (int id : {kBuyButton, kSellButton, kShortButton, kBtcButton, kShortExButton})
        if (auto* button = ControlAs<QAbstractButton>(id))
            connect(button, &QAbstractButton::clicked, this, [this, id] { OnOrderButton(id); });
    for (int id : {kBidSide, kAskSide})
        if (auto* button = ControlAs<QAbstractButton>(id))
            connect(button, &QAbstractButton::clicked, this, [this, id] {
                // The low two bits hold the chosen side, 1 for kBidSide and 2 for kAskSide, and
                // the other bits must survive: with 0x12, a click on kBidSide gives 0x11. While
                // either low bit is set, OnOrderButton and OnCancelOrder arm a button and do not
                // act on an order.
                m_priceSideMode = (m_priceSideMode & ~3) | (id == kBidSide ? 1 : 2);
            });
    // QComboBox raises activated when the user picks a row, not when code sets one. Code that
    // changes a selection therefore has to call the handler itself, as NextPreferredRoute and
    // OnAcctLinkChange do.
    auto selected = [this](int id, void (TradeWnd::*handler)()) {
        if (QComboBox* box = Combo(id))
            connect(box, &QComboBox::activated, this, handler);
    };
    selected(kAccountBox, &TradeWnd::OnAccountSelChange);
    selected(kRouteBox, &TradeWnd::OnRouteSelChange);
    selected(kSubRouteBox, &TradeWnd::OnSubRouteSelChange);
    if (QComboBox* type = Combo(kTypeBox))
        connect(type, &QComboBox::activated, this, [this] { OnOrderTypeChanged(); });
    if (QComboBox* symbol = Combo(kSymbolBox))
        connect(symbol, &QComboBox::activated, this, [this, symbol](int row) {
            RequestSymbol(row < 0 ? QString() : symbol->itemText(row).trimmed());
        });
    // editingFinished comes on Enter or when the box loses focus, so a half-typed number is not
    // checked on each keystroke.
    for (int id : {kLeftUnitBox, kRightUnitBox, kHotKeyPlusBox, kShareUnitBox})
        if (QLineEdit* box = Edit(id))
            connect(box, &QLineEdit::editingFinished, this, [this, id] { OnArrowUnitBox(id); });
    // Every key of the form passes the form first.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

// --- the context menu ---

QMenu* TradeWnd::ContextMenu()
{
    // The form is the parent, so the menu cannot outlive it. Each call builds a new menu, and the
    // caller has to see to its deletion, as OnContextMenu does.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("TradeWin"));
    auto add = [&](int id, const char* text, const char* key) {
        // The English text is the fallback, both for an entry without a language key and for a key
        // whose text comes back empty.
        const std::string lang = key ? GetLangText(key) : std::string();
        QAction* action = menu->addAction(lang.empty() ? QString::fromLatin1(text) : QString::fromStdString(lang));
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        return action;
    };
    // Shown for its place in the menu; it has no command behind it.
    add(kCmdRouteConfig, "Route Config", "route_config")->setEnabled(false);
    add(kCmdDefaultOrder, "Default Order", "default");
    add(kCmdQuoteInfo, "Quote Info.", "quote_info");
    add(kCmdHotButtons, "Hot Buttons", "hot_button");
    add(kCmdRequestRouteConfig, "Request Route Config File", nullptr);
    return menu;
}

void TradeWnd::OnContextMenu()
{
    QMenu* menu = ContextMenu();
    // popup returns at once while the menu is still open, so the menu cannot be a local object or
    // be deleted here. The attribute frees it when it closes; otherwise one menu would pile up
    // under the form for each opening.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(QCursor::pos());
}

void TradeWnd::OnCommand(int id)
{
    switch (id) {
    case kCmdCancel:
        OnCancelOrder();
        return;
    case kCmdDefaultOrder:
        OnDefaultOrder();
        return;
    case kCmdQuoteInfo:
        OnQuoteInfo();
        return;
    case kCmdHotButtons:
        GetTradeHotkeys().ConfigureHotButtons(*this);
        return;
    case kCmdRequestRouteConfig:
        OnRequestRouteConfig();
        return;
    default:
        return;
    }
}

// Passes the check box state to the host window as 1 or 0. A host that is neither frmTrade nor
// frmTradeDtc gets nothing.
void TradeWnd::OnShowEcnOnly()
{
    const int on = IsCheckedId(kShowEcnOnly) ? 1 : 0;
    if (auto* trade = dynamic_cast<frmTrade*>(m_host))
        trade->PostTradeMessage(frmTrade::kEcnFilter, {}, on);
    else if (auto* twin = dynamic_cast<frmTradeDtc*>(m_host))
        twin->OnTradeMessage(frmTrade::kEcnFilter, {}, on);
}

// A form without the box counts as unchecked.
bool TradeWnd::IsCheckedId(int id) const
{
    const QCheckBox* box = Check(id);
    return box && box->isChecked();
}

// Reloads the defaults before showing them, under "Global" while the form follows the global set
// and under the slot's own key otherwise. Nothing in the form's own set is replaced by the dialog
// unless it is accepted.
void TradeWnd::OnDefaultOrder()
{
    const std::string key = TradeWindowKey(m_slot);
    LoadDefaultFlags(*this, key);
    LoadDefaultOrders(*this, m_followsGlobal ? "Global" : key);
    const ClientConfig& config = GetClientConfig();
    DlgDefOrder dialog(this);
    dialog.globalMode = 0;
    // A following form is filled from the client configuration, with the kUseGlobal bit masked out
    // of the flags; other forms are filled from their own members.
    if (m_followsGlobal)
        dialog.SetDefaults(config.defOrderListed, config.defOrderOther, config.defOrderOption,
                           config.defOrderFlags & ~OrderHandleFlags::kUseGlobal);
    else
        dialog.SetDefaults(m_defaults[0], m_defaults[1], m_defaults[2], m_ownFlags);
    dialog.OnInitDialog();
    if (DialogRunner()(dialog) == QDialog::Accepted) {
        int32_t flags = 0;
        dialog.GetDefaults(m_defaults[0], m_defaults[1], m_defaults[2], flags);
        m_ownFlags = flags;
        // The set is stored under the slot's own key even when the dialog was filled from the
        // global one. Clearing m_followsGlobal goes with it: from here on the form has its own
        // defaults.
        StoreDefaultOrders(*this, key, false);
        m_followsGlobal = false;
    }
    FocusSymbol();
}

void TradeWnd::OnQuoteInfo()
{
    const auto* frame = dynamic_cast<const frmTemplet*>(m_host);
    theApp.OpenQuoteInfo(m_quoteSymbol.toUtf8().constData(), frame ? frame->GetLinkID() : 0);
}

void TradeWnd::OnRequestRouteConfig()
{
    // The main window's "Request Route Config File" (33331): the same road and texts.
    theApp.OnCommand(33331);
    FocusSymbol();
}

// For action 1 the value is the share count to show; for action 2 it is the hotkey row to run.
// Other actions are ignored.
void TradeWnd::OnHotButtonAction(int action, int value)
{
    if (action == 1)
        Edit(kShareBox)->setText(QString::number(value));
    else if (action == 2)
        GetTradeHotkeys().RunHotkeyRow(*this, value);
}

// --- the arrow-unit boxes ---

void TradeWnd::OnArrowUnitBox(int boxId, bool tell)
{
    QLineEdit* box = Edit(boxId);
    if (!box)
        return;
    const std::string text = box->text().toStdString();
    std::string message;
    // An empty message means the text was accepted. The member is assigned only then, so a
    // rejected text leaves the last good step in force even though the box still shows what was
    // typed.
    if (boxId == kShareUnitBox) {
        int32_t value = 0;
        message = CheckShareStepText(text, value);
        if (message.empty())
            m_shareUnit = value;
    } else {
        double value = 0;
        message = CheckPriceStepText(boxId, text, value);
        // The value left by the check picks the text: a rejected 0 is below 0.00001 and takes
        // min_value, a larger one takes max_value. The checker's own message is handed over as the
        // default.
        if (!message.empty() && boxId != kHotKeyPlusBox)
            message = GetLangTextDef(value < 0.00001 ? "min_value" : "max_value", message);
        if (message.empty()) {
            if (boxId == kLeftUnitBox)
                m_leftUnit = value;
            else if (boxId == kRightUnitBox)
                m_rightUnit = value;
            else
                m_hotKeyPlus = value;
        } else if (boxId == kHotKeyPlusBox) {
            // A bad entry in this box is dropped without a word: m_hotKeyPlus keeps its value, and
            // the emptied message makes the test below return.
            message.clear();
        }
    }
    // With tell false an accepted value has still been stored above; just the message and the
    // return of the focus to the box are left out.
    if (message.empty() || !tell)
        return;
    ShowMessage(message);
    box->setFocus();
}

// --- account links ---

void TradeWnd::OnAcctLinkChange(const itemAcctLink& link)
{
    std::string text;
    const bool trading = GetAcctLinkText(link, text) == 1;
    // A link the box already offers is never added twice. It is taken out when it no longer trades
    // and otherwise left alone.
    if (m_accounts->Offers(text)) {
        if (!trading)
            m_accounts->Remove(text);
        return;
    }
    if (!trading || text.empty())
        return;
    // A new trading link of the user's own is shown only by a box that shows nothing;
    // after a new logon the box shows the record it showed before once it is back.
    const int before = GetAccountId();
    m_accounts->Add({text, link.accountId, link.traderId}, link.traderId == GetClientConfig().GetTraderID());
    // Adding a link can change which account is selected, and no activated signal follows from
    // that. Comparing the account before and after runs the change handler just when it is needed.
    if (GetAccountId() != before)
        OnAccountSelChange();
}
