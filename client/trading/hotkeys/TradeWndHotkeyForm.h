/*
 * Adapts one TradeWnd to the form interface the hot-key interpreter works on. It keeps no state of
 * its own beyond the window and its host, so what it reads is what the window shows at that
 * moment, and it is cheap to build for a single line.
 */
#pragma once

#include "client/trading/hotkeys/IHotkeyForm.h"

class QWidget;
class TradeWnd;

// A trading window's order form as a hot-key line sees it; `frame` is its host
// (a trading frame, its detached twin, or null).
class TradeWndHotkeyForm final : public IHotkeyForm
{
public:
    TradeWndHotkeyForm(TradeWnd& window, QWidget* frame) : m_window(window), m_frame(frame) {}

    std::vector<std::string> Entries(Box box) const override;
    int Selection(Box box) const override;
    void Select(Box box, int row) override;
    std::string Text(Box box) const override;
    void SetText(Box box, const std::string& text) override;
    void RouteChanged() override;
    void SubRouteChanged() override;
    void OrderTypeChanged() override;
    bool IsChecked(Check box) const override;
    void SetChecked(Check box, bool on) override;
    void ImplementRangeChanged() override;
    std::string QuoteSymbol() const override;
    double MarketPrice(int kind) const override;
    double LastPrice() const override;
    double AverageCost() const override;
    int NetPosition() const override;
    std::optional<int> DefaultShares() const override;
    void ApplyDefaultOrder() override;
    void NextPreferredRoute() override;
    void SwitchWindow() override;
    void PostButton(int buttonId) override;
    std::string SymbolText() const override;
    const itemOrder* LastOrder() const override;
    void Message(const std::string& text) override;
    void Status(const std::string& text) override;

private:
    // Borrowed, not owned: the window must outlive this object.
    TradeWnd& m_window;
    // Used only for switching windows, where its actual type decides whether the step exists.
    QWidget* m_frame;
};
