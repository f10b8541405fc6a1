/*
 * Joins a widget and the trading panel interface in one object that answers from its own fields.
 * What one panel hands to another on detach (symbol, route, order type, number texts) sits in a
 * single TradePanelState, while the window index, default orders, account, steps and check marks
 * are separate members. The alias at the end ties the interface to this class in a factory, and
 * TradeWindowPanes creates its panel through it.
 */
#pragma once

#include "client/shell/frame/PaneFactory.h"
#include "client/shell/frame/StandInPane.h"
#include "client/trading/window/ITradePanel.h"
#include "client/shell/frame/TradePanelState.h"

#include <array>
#include <map>

// The trading panel until the order-entry screen registers its own: it keeps every
// entry it is given, so the window's detach, attach and layout carry them, and records
// every call.
class TradePanelStandIn : public StandInPane, public ITradePanel
{
public:
    explicit TradePanelStandIn(QWidget* parent);

    // The object is its own widget, so splitter code can place it while other callers hold it as
    // an ITradePanel.
    QWidget* Widget() override { return this; }
    void SetOwnerFrame(QWidget* frame) override;
    void SetWindowIndex(int index) override;
    int GetWindowIndex() const override { return m_index; }
    void HideDragHandle() override { Record("HideDragHandle"); }
    // Fixed geometry that drives the window's size: LayOut takes the top, 150, as the panel's
    // height, and IdealClientSize takes the width plus 10, 490, and the bottom, 151, as the base
    // of its height.
    QRect SeparatorRect() const override { return QRect(0, 150, 480, 2); }

    int GetDefaultFlags() const override { return m_flags; }
    // The flags and the not-stored mark are kept without a Record line, unlike the setters in the
    // source file.
    void SetDefaultFlags(int flags) override { m_flags = flags; }
    bool DefaultsNotStored() const override { return m_notStored; }
    void SetDefaultsNotStored(bool mark) override { m_notStored = mark; }
    // Returns a reference into the panel's own array, so a loader can fill the order in place; it
    // is valid as long as the panel lives. An index outside the array makes at() throw, and a
    // negative one does too, because the cast turns it into a huge size.
    DefOrderCfg& DefaultOrder(int index) override { return m_defaults.at(static_cast<size_t>(index)); }

    QString GetSymbolText() const override { return m_state.symbol; }
    QString GetRoute() const override { return m_state.route; }
    QString GetSubRoute() const override { return m_state.subRoute; }
    QString GetOrderType() const override { return m_state.orderType; }
    QString GetTIF() const override { return m_state.timeInForce; }
    QString GetStrategy() const override { return m_state.strategy; }
    // Uses the same entry mapping as SetEntryText, so a text written for an entry is read back
    // from the same field.
    QString GetEntryText(Entry entry) const override { return m_state.*EntryField(entry); }
    bool IsImplementRange() const override { return m_state.implementRange; }
    int GetAccountId() const override { return m_account; }

    void SetSymbolText(const QString& symbol) override;
    bool SelectRoute(const QString& route) override;
    void SelectSubRoute(const QString& subRoute) override;
    void SelectOrderType(const QString& type) override;
    void SelectTIF(const QString& tif) override;
    void SelectLimitType() override;
    void StepShares(int step, int value) override;
    void StepReserve(int step, int value) override;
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

    double GetStep(StepBox box) const override;
    void SetStepText(StepBox box, const QString& text) override;
    bool IsChecked(CheckBox box) const override;
    void SetChecked(CheckBox box, bool on) override;
    // Only the short-exempt box can be disabled; the other boxes report enabled.
    bool IsEnabled(CheckBox box) const override { return box != kShortExempt || m_shortExemptEnabled; }
    QString GetAccountText() const override { return m_accountText; }
    void SetAccountText(const QString& text) override;

    // The stand-in's own switch for the short-exempt box (the real panel enables it by
    // the account).
    void SetShortExemptEnabled(bool on) { m_shortExemptEnabled = on; }
    // The routes SelectRoute knows.
    static const QStringList& KnownRoutes();
    // Level-1 displays shown so far.
    int Level1Count() const { return m_level1; }

private:
    // The state's text of a number box.
    static QString TradePanelState::*EntryField(Entry entry);

    TradePanelState m_state;
    // Stays -1 until SetWindowIndex gives the window's slot.
    int m_index = -1;
    int m_flags = 0;
    bool m_notStored = false;
    // One element per default order, addressed only through DefaultOrder.
    std::array<DefOrderCfg, kDefaultOrders> m_defaults;
    // Stays -1 until SelectAccountById is called, so a panel without an account can be told from
    // one with account 0.
    int m_account = -1;
    QString m_accountText;
    // Keyed by the StepBox value. A missing key reads as 0, so the map needs no set-up.
    std::map<int, double> m_steps;
    // Keyed by the CheckBox value; a missing key reads as unchecked.
    std::map<int, bool> m_checks;
    // Affects only what IsEnabled answers; the stored check mark is left alone when it changes.
    bool m_shortExemptEnabled = true;
    int m_level1 = 0;
};

using TradePanels = PaneFactory<ITradePanel, TradePanelStandIn>;
