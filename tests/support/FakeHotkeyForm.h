/*
 * Keeps an order form in plain public fields: a test fills them, the hot-key code reads and
 * changes them through the interface, and the test then looks at the fields and the recorded
 * calls. Setters only store their value. The separate change calls are what add to `steps`, so a
 * test can check which changes were announced and in what order.
 */
#pragma once

#include "client/trading/hotkeys/IHotkeyForm.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// An order form for hot-key lines without widgets: list boxes with entries and a
// selection, text boxes, check boxes, a quote and a position; it records the change
// steps, the buttons posted and every message.
class FakeHotkeyForm final : public IHotkeyForm
{
public:
    struct List
    {
        std::vector<std::string> entries;
        // -1 means that nothing is selected. A test that sets this directly must stay below
        // entries.size(), because Text() uses it as an index.
        int selection = -1;
    };

    // A box with an entry here counts as a list box, even when the list is empty; the others are
    // text boxes.
    std::map<Box, List> lists;
    std::map<Box, std::string> texts;
    std::map<Check, bool> checks;
    std::string symbol = "DEMO";
    std::map<int, double> prices; // by market-price kind
    double last = 0;
    double averageCost = 0;
    int position = 0;
    std::optional<int> defaultShares;
    // One list for all kinds of change, so their order among each other is kept, such as "route"
    // before "subroute".
    std::vector<std::string> steps;
    std::vector<int> posted;
    std::vector<std::string> messages;
    std::vector<std::string> status;

    std::vector<std::string> Entries(Box box) const override
    {
        const auto it = lists.find(box);
        return it == lists.end() ? std::vector<std::string>() : it->second.entries;
    }
    int Selection(Box box) const override
    {
        const auto it = lists.find(box);
        return it == lists.end() ? -1 : it->second.selection;
    }
    void Select(Box box, int row) override
    {
        // A box that had no list gets an empty one here, and from then on Text() no longer looks
        // at its entry in `texts`.
        List& list = lists[box];
        // A row out of range clears the selection: with three entries row 2 is taken, while 3 and
        // -1 both give -1.
        list.selection = row >= 0 && row < static_cast<int>(list.entries.size()) ? row : -1;
    }
    std::string Text(Box box) const override
    {
        // The list comes first, so text stored by SetText() for a list box does not show here. An
        // unselected list reads as empty text.
        if (const auto list = lists.find(box); list != lists.end())
            return list->second.selection < 0 ? std::string() : list->second.entries[static_cast<size_t>(list->second.selection)];
        const auto it = texts.find(box);
        return it == texts.end() ? std::string() : it->second;
    }
    void SetText(Box box, const std::string& text) override { texts[box] = text; }
    void RouteChanged() override { steps.push_back("route"); }
    void SubRouteChanged() override { steps.push_back("subroute"); }
    void OrderTypeChanged() override { steps.push_back("type"); }
    bool IsChecked(Check box) const override
    {
        const auto it = checks.find(box);
        return it != checks.end() && it->second;
    }
    void SetChecked(Check box, bool on) override { checks[box] = on; }
    void ImplementRangeChanged() override { steps.push_back("range"); }
    std::string QuoteSymbol() const override { return symbol; }
    double MarketPrice(int kind) const override
    {
        const auto it = prices.find(kind);
        // A kind without a price in the map reads as 0, the same as one set to 0.
        return it == prices.end() ? 0 : it->second;
    }
    double LastPrice() const override { return last; }
    double AverageCost() const override { return averageCost; }
    int NetPosition() const override { return position; }
    std::optional<int> DefaultShares() const override { return defaultShares; }
    void ApplyDefaultOrder() override { steps.push_back("default"); }
    void NextPreferredRoute() override { steps.push_back("preferred"); }
    void SwitchWindow() override { steps.push_back("switch"); }
    void PostButton(int buttonId) override { posted.push_back(buttonId); }
    void Message(const std::string& text) override { messages.push_back(text); }
    void Status(const std::string& text) override { status.push_back(text); }
};
