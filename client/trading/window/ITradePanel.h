#pragma once

#include "core/DefOrderCfg.h"

#include <QRect>
#include <QString>

class IssueInfo;
class OptInfo;
class QWidget;

// The order-entry panel at the top of a trading window, as the trading frames use it.
// The order-entry screens register the real panel with TradePanels; until then the
// frames host TradePanelStandIn.
class ITradePanel
{
public:
    // The step boxes: prices (0.00001 to 1) and shares (1 to 1000000).
    enum StepBox
    {
        kPriceStep1 = 1130,
        kPriceStep2 = 1517,
        kPriceStep3 = 1518,
        kShareStep = 1519,
    };
    // The check boxes.
    enum CheckBox
    {
        kLockAccount = 1333,
        kConfirmSending = 1334,
        kShortExempt = 1336,
    };
    // The three default orders: listed, OTC, options (DEFORDN, DEFORDQ, DEFORDO).
    static constexpr int kDefaultOrders = 3;

    virtual ~ITradePanel() = default;
    virtual QWidget* Widget() = 0;

    // --- the hosting frame ---
    // The frame that takes the panel's symbol requests (WM_USER+124) and drags.
    virtual void SetOwnerFrame(QWidget* frame) = 0;
    virtual void SetWindowIndex(int index) = 0;
    virtual int GetWindowIndex() const = 0;
    // The drag handle's picture is hidden inside trading windows.
    virtual void HideDragHandle() = 0;
    // The separator line under the order controls, in the panel's coordinates: the
    // frame sizes itself and its panel row by it.
    virtual QRect SeparatorRect() const = 0;
    // Gives the symbol box the keyboard focus (a window opened or brought forward).
    virtual void FocusSymbol() {}

    // --- default orders ---
    virtual int GetDefaultFlags() const = 0;
    virtual void SetDefaultFlags(int flags) = 0;
    virtual bool DefaultsNotStored() const = 0;
    virtual void SetDefaultsNotStored(bool mark) = 0;
    virtual DefOrderCfg& DefaultOrder(int index) = 0;
    // The frame has given the panel its default orders: a panel that applies them
    // does so now.
    virtual void OnDefaultsLoaded() {}

    // --- entries ---
    virtual QString GetSymbolText() const = 0;
    virtual QString GetRoute() const = 0;
    virtual QString GetSubRoute() const = 0;
    virtual QString GetOrderType() const = 0;
    virtual QString GetTIF() const = 0;
    virtual QString GetStrategy() const = 0;
    // The number boxes.
    enum class Entry { Shares, Reserve, Limit, Stop, Trailing, RangeHigh, RangeLow };
    // The box's text as it stands, typed or written.
    virtual QString GetEntryText(Entry entry) const = 0;
    virtual bool IsImplementRange() const = 0;
    virtual int GetAccountId() const = 0;

    virtual void SetSymbolText(const QString& symbol) = 0;
    // False, with the first route selected, when the route is not listed.
    virtual bool SelectRoute(const QString& route) = 0;
    virtual void SelectSubRoute(const QString& subRoute) = 0;
    virtual void SelectOrderType(const QString& type) = 0;
    virtual void SelectTIF(const QString& tif) = 0;
    virtual void SelectLimitType() = 0;
    virtual void StepShares(int step, int value) = 0;
    virtual void StepReserve(int step, int value) = 0;
    virtual void SetLimitPrice(double price) = 0;
    virtual void SetStopPrice(double price) = 0;
    virtual void SetTrailing(double amount) = 0;
    virtual void SetHighRange(double price) = 0;
    virtual void SetLowRange(double price) = 0;
    // Puts the text into the box as the setters above put a number (the same enabling
    // and labels), whatever it holds.
    virtual void SetEntryText(Entry entry, const QString& text) = 0;
    virtual void SetImplementRange(bool on) = 0;
    virtual void SelectAccountById(int accountId) = 0;
    virtual void ShowPositionShares(const QString& symbol) = 0;
    virtual void AddSymbolToList(const QString& symbol) = 0;

    // --- quotes ---
    // The mask of ShowLevel1 and ShowOptionLevel1 that shows every field.
    static constexpr int kAllLevel1Fields = 0xFFFF;
    virtual void ShowLevel1(const IssueInfo& record, int mask) = 0;
    virtual void ShowOptionLevel1(const OptInfo& record, int mask) = 0;
    virtual void ClearLevel1() = 0;

    // --- what the window's layout keeps ---
    virtual double GetStep(StepBox box) const = 0;
    // Shows the step as text in its box, in a form the box reads back (DecimalText for
    // prices, "%d" for shares).
    virtual void SetStepText(StepBox box, const QString& text) = 0;
    virtual bool IsChecked(CheckBox box) const = 0;
    virtual void SetChecked(CheckBox box, bool on) = 0;
    virtual bool IsEnabled(CheckBox box) const = 0;
    virtual QString GetAccountText() const = 0;
    virtual void SetAccountText(const QString& text) = 0;
};
