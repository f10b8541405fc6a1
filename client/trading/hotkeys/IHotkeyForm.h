#pragma once

#include <optional>
#include <string>
#include <vector>

struct itemOrder;

// The order form a hot-key line runs on, as the interpreter sees it: its boxes by
// role, the change steps the form runs after a selection, the quote and position it
// shows, and its order buttons. Texts are UTF-8.
class IHotkeyForm
{
public:
    enum class Box { Account, Route, SubRoute, OrderType, TimeForce, Strategy, Shares, Limit, Stop, Trailing, RangeHigh, RangeLow, Reserve };
    enum class Check { Display, LockAccount, ImplementRange };

    virtual ~IHotkeyForm() = default;

    // List boxes: their entries, the selected row (-1 for none) and a selection
    // without the change step.
    virtual std::vector<std::string> Entries(Box box) const = 0;
    virtual int Selection(Box box) const = 0;
    virtual void Select(Box box, int row) = 0;
    // The text of a box; SetText writes an edit box and puts the caret at its end.
    virtual std::string Text(Box box) const = 0;
    virtual void SetText(Box box, const std::string& text) = 0;
    // The form's change steps after a new route, sub-route or order type.
    virtual void RouteChanged() = 0;
    virtual void SubRouteChanged() = 0;
    virtual void OrderTypeChanged() = 0;

    virtual bool IsChecked(Check box) const = 0;
    virtual void SetChecked(Check box, bool on) = 0;
    // The form's step after "Implement Range" changed.
    virtual void ImplementRangeChanged() = 0;

    // The symbol of the quote shown ("+" and the option symbol for an option).
    virtual std::string QuoteSymbol() const = 0;
    // A market price of the quote shown: 1 bid, 2 ask, 3 best level-2 bid, 4 best
    // level-2 ask, 5 mid, 7 day high, 8 day low; 0 without a quote.
    virtual double MarketPrice(int kind) const = 0;
    // The stock's last price; 0 without a stock quote.
    virtual double LastPrice() const = 0;
    // The average cost of the account's position in the quote's symbol, 0 when none.
    virtual double AverageCost() const = 0;
    // The account's net position in the quote's symbol: long positive, short negative.
    virtual int NetPosition() const = 0;
    // The shares of the default order that applies to the quote shown; none without one.
    virtual std::optional<int> DefaultShares() const = 0;
    // The form's default-order fill: shares, account, route cascade, empty limit price.
    virtual void ApplyDefaultOrder() = 0;
    // The next of the preferred routes.
    virtual void NextPreferredRoute() = 0;
    // Brings the next open trading window forward (nothing where the host has no such step).
    virtual void SwitchWindow() = 0;
    // Posts an order button's command; the form handles it after the caller returns.
    virtual void PostButton(int buttonId) = 0;

    // The symbol box's text as typed (upper case, at most 19 characters kept).
    virtual std::string SymbolText() const { return QuoteSymbol(); }
    // The form's own copy of its last order; none where the form keeps none.
    virtual const itemOrder* LastOrder() const { return nullptr; }

    // A plain message box; a text in the status line.
    virtual void Message(const std::string& text) = 0;
    virtual void Status(const std::string& text) = 0;
};
