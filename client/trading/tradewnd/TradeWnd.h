#pragma once

#include "client/trading/IBidAskSwitch.h"
#include "client/trading/tradewnd/TradeWndIds.h"
#include "client/trading/window/ITradePanel.h"
#include "core/DefOrderCfg.h"
#include "records/itemOrder.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class AccountCombo;
class CFontPickStatic;
class CTradeSpinButton;
class QCheckBox;
class QComboBox;
class QDialog;
class QMenu;
class QLabel;
class QLineEdit;
class QPushButton;
struct itemAcctLink;
struct itemOrderEvent;

// The trading window's order form: symbol, account, the route cascade (route,
// sub-route, type, time in force, strategy), the share, price and reserve boxes with
// their spin buttons, the order buttons, the hot buttons, the status line and the
// level-1 quote panel. It lives as a pane of a trading frame (or its detached twin),
// which gives it its slot and default orders and loads the symbols it asks for. Every
// control is named by its id.
class TradeWnd : public QWidget, public ITradePanel, public IBidAskSwitch
{
public:
    explicit TradeWnd(QWidget* parent = nullptr);
    ~TradeWnd() override;

    // Registers the form with the trading frames' pane factory.
    static void Register();

    // --- ITradePanel ---
    QWidget* Widget() override { return this; }
    void SetOwnerFrame(QWidget* frame) override { m_host = frame; }
    void SetWindowIndex(int index) override { m_slot = index; }
    int GetWindowIndex() const override { return m_slot; }
    void HideDragHandle() override;
    QRect SeparatorRect() const override;

    int GetDefaultFlags() const override { return m_ownFlags; }
    void SetDefaultFlags(int flags) override { m_ownFlags = flags; }
    bool DefaultsNotStored() const override { return m_followsGlobal; }
    void SetDefaultsNotStored(bool mark) override { m_followsGlobal = mark; }
    DefOrderCfg& DefaultOrder(int index) override { return m_defaults.at(static_cast<size_t>(index)); }
    void OnDefaultsLoaded() override { OnDefaultButton(); }

    QString GetSymbolText() const override;
    QString GetRoute() const override;
    QString GetSubRoute() const override;
    QString GetOrderType() const override;
    QString GetTIF() const override;
    QString GetStrategy() const override;
    QString GetEntryText(Entry entry) const override;
    bool IsImplementRange() const override;
    int GetAccountId() const override;

    void SetSymbolText(const QString& symbol) override;
    bool SelectRoute(const QString& route) override;
    void SelectSubRoute(const QString& subRoute) override;
    void SelectOrderType(const QString& type) override;
    void SelectTIF(const QString& tif) override;
    void SelectLimitType() override;
    void StepShares(int direction, int value) override;
    void StepReserve(int direction, int value) override;
    void SetLimitPrice(double price) override;
    void SetStopPrice(double price) override;
    void SetTrailing(double amount) override;
    void SetHighRange(double price) override;
    void SetLowRange(double price) override;
    void SetEntryText(Entry entry, const QString& text) override;
    void SetImplementRange(bool on) override;
    void SelectAccountById(int accountId) override;
    void ShowPositionShares(const QString& symbol) override;
    void AddSymbolToList(const QString& symbol) override;

    void ShowLevel1(const IssueInfo& record, int mask) override;
    void ShowOptionLevel1(const OptInfo& record, int mask) override;
    void ClearLevel1() override;
    void FocusSymbol() override;

    double GetStep(StepBox box) const override;
    void SetStepText(StepBox box, const QString& text) override;
    bool IsChecked(CheckBox box) const override;
    void SetChecked(CheckBox box, bool on) override;
    bool IsEnabled(CheckBox box) const override;
    QString GetAccountText() const override;
    void SetAccountText(const QString& text) override;

    // The order form of an option chain window: option orders, the option default order.
    // An option form (the option chain's) takes the option section of the route table
    // and the option default order, with an account picked as a trading window picks it.
    void SetOptionMode(bool on);
    bool OptionMode() const { return m_optionMode; }

    // --- as the panel under a chart ---
    // Dark colours, and the route changes told to the chart frame.
    void SetInChartFrame(bool on);
    bool InChartFrame() const { return m_inChartFrame; }
    // The thirteen order boxes (account, route cascade, prices, shares, reserve, range)
    // in their dark style while the chart shows the panel, else in their normal one.
    void SetDarkBoxes(bool dark);
    // Places the controls for the chart frame's rectangle (six bands by its width)
    // and hides those a chart panel does not use.
    void ArrangeControls(const QRect& rect);
    static int ChartBand(int width);
    // Whether the chart frame gives the panel a vertical scroll bar.
    bool ChartScrollBar() const { return m_chartScrollBar; }

    // --- IBidAskSwitch ---
    void SetBidAskSwitch(bool on) override;
    bool BidAskSwitch() const { return m_bidAskSwitch; }

    // --- the route cascade and default orders ---
    void OnAccountSelChange();
    void OnRouteSelChange();
    void OnSubRouteSelChange();
    // The hot keys' route and sub-route settings.
    void OnRouteChanged(const QString& route);
    void OnSubRouteChanged();
    // The box states of the selected type, then its times in force and strategies.
    int OnOrderTypeChanged();
    int SelectOrderTypeByIndex(int index);
    bool SelectSubRouteText(const QString& subRoute);
    void SelectAccount(const QString& text);
    // The default order that applies now (null when none).
    const DefOrderCfg* GetDefaultOrder() const;
    void ApplyDefaultOrder();
    // The "D" button.
    void OnDefaultButton();
    // New route files: the cascade again.
    void RefreshRoutes() { OnAccountSelChange(); }
    // Refills the account box in the current display order, keeping the record shown.
    void RefillAccounts();
    // The session's links are gone: the box empties and waits for the record it showed.
    void ClearAccountBox();
    // The new session's download is complete: the box lists what a new window lists and
    // shows the record it showed before the logon when the user may trade it, else the
    // user's default.
    void SettleAccounts();
    void OnAcctLinkChange(const itemAcctLink& link);
    itemAcctLink* GetAccountLink() const;

    // --- positions and steps ---
    int32_t GetPositionShares() const;
    void OnPositionButton();
    void StepPrice(int kind, int boxId);
    void OnArrowKey(int priceKind, int shareDirection);
    void OnSpinButton(int step, int spinId);
    // Checks and keeps the value of an arrow-unit box (1130, 1517, 1518, 1519); a
    // refused value keeps the step in force and, when `tell`, says why.
    void OnArrowUnitBox(int boxId, bool tell = true);
    double LeftArrowUnit() const { return m_leftUnit; }
    double RightArrowUnit() const { return m_rightUnit; }
    int32_t ShareArrowUnit() const { return m_shareUnit; }

    // --- keys and symbols ---
    void CommitSymbol();
    void RequestSymbol(const QString& text);
    void NextPreferredRoute();
    // The hot key's turn to the next preferred route: the route alone changes (its
    // sub-route, type, time in force and strategy lists stay), the strategy is emptied.
    void CyclePreferredRoute();
    void OnTabKey();

    // --- quotes ---
    double GetQuotePrice(int kind) const;
    const QString& QuoteSymbol() const { return m_quoteSymbol; }
    void ShowOptionDescription(const OptInfo* record);
    void OnQuoteSymbolChanged(bool stock);
    void ClearLevel1Fields();
    void CheckPriceTrigger();
    void OnTriggerReset();
    int PriceSideMode() const { return m_priceSideMode; }
    void SetPriceSideMode(int mode) { m_priceSideMode = mode; }

    // --- orders ---
    // The last order the window sent, kept up to date by the notifiers.
    const itemOrder& LastOrder() const { return m_lastOrder; }
    // The order road stores what it sent here (order id 0).
    void SetLastOrder(const itemOrder& order) { m_lastOrder = order; }
    bool OnOrderUpdate(const itemOrder& order, uint32_t mask);
    bool OnOrderEvent(const itemOrderEvent& event);
    void OnCancelOrder();
    void ResetSharesToDefault();
    void ShowStatus(const QString& text);
    CTradeSpinButton* StatusLine() const { return m_status; }

    // --- order placement ---
    // The five order buttons (and the hot-key verbs that post them).
    void OnBuy() { OnOrderButton(tradewnd::kBuyButton); }
    void OnSell() { OnOrderButton(tradewnd::kSellButton); }
    void OnShort() { OnOrderButton(tradewnd::kShortButton); }
    void OnBuyToCover() { OnOrderButton(tradewnd::kBtcButton); }
    void OnShortExempt() { OnOrderButton(tradewnd::kShortExButton); }
    // Fills a zeroed order from the boxes; 0 after the first refusal (its text shown).
    int FillOrder(itemOrder& order);
    int CheckAccount(itemOrder& order);
    // A limit order's price (from the quote when the box was empty), the short-sale
    // price rule and the price band; 0 refused.
    int CheckLimitPrice(itemOrder& order);
    // The stop kinds' prices from the boxes; 0 refused.
    int CheckStopPrices(itemOrder& order);
    // After a send: the default order's route cascade, and its shares.
    void ApplyRouteReset(bool on);
    void ApplyShareReset(bool on);
    // The stock quote shown, or the option (never both).
    const IssueInfo* QuoteRecord() const;
    const OptInfo* OptionRecord() const;
    // Asks the client's original calling time of a NASDAQ order ("Recv.Time"); 0 keeps
    // none. Order entry sets the dialog; tests answer it.
    static std::function<std::time_t()>& CallingTimeAsker();

    // --- buttons and commands ---
    void OnOrderButton(int buttonId);
    void OnLockButton();
    void OnBidAskButton();
    void OnImplementRange();
    bool OrderButtonsLocked() const { return m_locked; }
    int RangeOffCount() const { return m_rangeOffCount; }
    void SetPricesFromChart(double price, double second, double third, int typeIndex, int flag, const QString& marker);
    void OnCommand(int id);
    void OnShowEcnOnly();
    void OnDefaultOrder();
    void OnQuoteInfo();
    void OnRequestRouteConfig();
    void OnHotButtonAction(int action, int value);
    // The "TradeWin" pop-up, at the mouse cursor.
    void OnContextMenu();
    // The "TradeWin" pop-up's entries, each running OnCommand with its id.
    QMenu* ContextMenu();
    // How the form runs its modal dialogs (tests answer them).
    static std::function<int(QDialog&)>& DialogRunner();
    void RedrawOrderButtons();

    // The control of an id (null when the form has none).
    QWidget* Control(int id) const;
    template <class T>
    T* ControlAs(int id) const
    {
        return qobject_cast<T*>(Control(id));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Creation, in the form's thirteen steps.
    void CreateControls();
    void OnInitialUpdate();
    void ApplyLanguage();
    void ConnectControls();

    QComboBox* Combo(int id) const;
    QLineEdit* Edit(int id) const;
    QLabel* Label(int id) const;
    QCheckBox* Check(int id) const;
    // A box's text up to `maxLength` characters; a number box reads its whole text.
    static constexpr int kWholeText = -1;
    QString BoxText(int id, int maxLength = 49) const;
    // A price box read as an order reads it; 0 for a text that is no price.
    // The control id of a number box.
    static int EntryBox(Entry entry);
    // The reserve box as an order reads it: empty is no reserve (0), else a whole count
    // of the quantity field; nothing for any other text.
    std::optional<int64_t> ReserveCount() const;
    void ShowPriceIn(int id, double price);
    void SetEnabled(int id, bool on);
    // The CFD flag of the selected account: `none` when no account is selected or it is unknown.
    int RouteTableOfAccount(int none) const;
    char Section() const { return m_optionMode ? 'O' : 'E'; }
    bool FocusIn(std::initializer_list<int> ids) const;
    bool IsCheckedId(int id) const;
    void SelectAccountText(const std::string& text);
    // False, with the status line telling why, when the reserve box holds no count.
    bool FillQuoteAndReserve(itemOrder& order, const QString& strategy);
    int ReadImplementRange(itemOrder& order);
    void DrawTickMark();

    std::map<int, QWidget*> m_controls;
    CTradeSpinButton* m_status = nullptr;
    CFontPickStatic* m_change = nullptr;
    QWidget* m_host = nullptr;
    int m_slot = 0;
    int m_ownFlags = 0;
    bool m_followsGlobal = false;
    bool m_optionMode = false;
    bool m_inChartFrame = false;
    bool m_chartScrollBar = false;
    bool m_chartMarkers = true;
    std::array<DefOrderCfg, kDefaultOrders> m_defaults; // listed, OTC, option
    std::unique_ptr<AccountCombo> m_accounts; // the account box and its text map

    bool m_locked = false;
    bool m_bidAskSwitch = false;
    int m_priceSideMode = 0;
    int m_rangeOffCount = 0;
    int m_routeTableSel = 0;
    itemOrder m_lastOrder;
    const IssueInfo* m_quoteRecord = nullptr;
    const OptInfo* m_optionRecord = nullptr;
    QString m_quoteSymbol;
    bool m_defaultPending = false; // the symbol's market letter is not known yet
    int m_tickDirection = 0;
    QString m_lastHotKey;
    double m_leftUnit = 0.1;
    double m_rightUnit = 0.01;
    double m_hotKeyPlus = 0.001;
    int32_t m_shareUnit = 100;
    std::vector<int> m_tabOrder;
};
