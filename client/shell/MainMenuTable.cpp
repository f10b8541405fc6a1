/*
 * Describes the main and context menus as flat tables and builds Qt menus from them. A pop-up
 * entry opens a level and an end entry closes it, so nesting comes from the order of the entries
 * alone. The builders walk a table with one running index, which the recursive fill takes over at
 * each pop-up and hands back behind its end. Ids, language keys and affixes travel on the actions
 * as properties, from which the language setters later find and retitle them.
 */
#include "client/shell/MainMenuTable.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <vector>

namespace {

using K = MenuEntry;

constexpr MenuEntry P(const char* text, const char* key = nullptr) { return {K::Popup, 0, text, key}; }
constexpr MenuEntry I(int id, const char* text, const char* key = nullptr) { return {K::Item, id, text, key}; }
// An item whose number stays outside the translated text, so that several items can share one key:
// "section" with the affix "  3" gives the language's word followed by "  3".
constexpr MenuEntry A(int id, const char* text, const char* key, const char* affix, bool before)
{
    return {K::Item, id, text, key, affix, before};
}
constexpr MenuEntry S() { return {K::Separator}; }
constexpr MenuEntry E() { return {K::End}; }

// The indentation is only for the reader; each P needs its own E, or the entries after it land
// inside that pop-up. The second Trade pop-up repeats ids of the first (32778, 32777, 32802, 33188
// and 59393), so an id does not name a single action. Entries without a key stay in English in
// every language, as Section 11 to Section 25 do. In the texts "&" marks the shortcut letter and
// "&&" shows one ampersand. Adding or moving a top-level pop-up shifts the positions by which the
// menu bar's pop-ups are addressed.
const MenuEntry kMainMenu[] = {
    P("&File", "file"),
        I(57601, "&Open Screen...", "open_screen"), I(33316, "Open Screen From Server"),
        I(57603, "&Save Screen...", "save_screen"), I(32830, "Clear Screen", "clear_screen"), S(),
        I(57607, "&Print...", "print"), I(33410, "Export"), S(), I(57665, "E&xit", "exit"),
    E(),
    P("&Trade", "trade_menu"),
        I(32778, "Trading", "trading"), I(32777, "Account Manager", "account_manager"),
        I(32802, "Trade Manager", "trade_manager"),
        P("More Managers", "more_manager"),
            I(33192, "Accounts", "account"), I(33193, "Positions", "position"), I(33194, "Orders", "order"),
            I(33195, "Trades", "trade"), I(33197, "Log", "log"),
        E(),
        I(32786, "Time/Sale", "time_sell"), S(),
        P("Market Watch", "market_watch"),
            A(32914, "Section 1", "section", "  1", false), A(32915, "Section 2", "section", "  2", false),
            A(32916, "Section 3", "section", "  3", false), A(32917, "Section 4", "section", "  4", false),
            A(32918, "Section 5", "section", "  5", false), A(33221, "Section 6", "section", "  6", false),
            A(33222, "Section 7", "section", "  7", false), A(33223, "Section 8", "section", "  8", false),
            A(33224, "Section 9", "section", "  9", false), A(33225, "Section 10", "section", "  10", false),
            I(33226, "Section 11"), I(33227, "Section 12"), I(33228, "Section 13"), I(33229, "Section 14"),
            I(33230, "Section 15"), I(33231, "Section 16"), I(33232, "Section 17"), I(33233, "Section 18"),
            I(33234, "Section 19"), I(33235, "Section 20"), I(33236, "Section 21"), I(33237, "Section 22"),
            I(33238, "Section 23"), I(33239, "Section 24"), I(33240, "Section 25"),
        E(),
        I(32819, "Top 20", "top_20"), I(32940, "Options", "option"), I(33172, "Quote Info.", "quote_info"),
        I(33176, "Basket Orders", "basket_order"), I(33188, "Short Hand", "short_hand"),
        I(32936, "News", "news"), I(32845, "L1 Ticker", "level1_ticker"), I(32782, "Chart", "chart"),
        I(32922, "Alert && Trigger", "alert_trigger"), S(),
        P("More ...", "more"),
            I(32912, "Overnight Buying Power Check", "overnight_bp_check"),
            I(33118, "High/Low Ticker"), I(33119, "52 Week High/Low"),
        E(),
        I(59392, "&Toolbar", "tool_bar"), I(59393, "&Status Bar", "status_bar"),
        P("Historical Data", "historical_data"),
            I(33296, "Trades", "trade"), I(33297, "Orders", "order"), I(33298, "Positions", "position"),
            I(33299, "Tickets", "ticket"),
        E(),
    E(),
    P("Manager"),
        I(32800, "Orders"), I(32801, "Trades"), I(32799, "Position"), I(33171, "Trade Allocation"),
        I(33214, "Confirm Orders"), I(32807, "Tickets"), I(32789, "Trader Logons"), I(32790, "Accounts"),
        I(32796, "Account Link"), I(32856, "RiskCtrl"),
        P("Configuration"), I(33352, "&Enable Flatout"), I(33353, "Enable Stopout"), E(),
        P("More"), I(32797, "Deal Edit"), I(32780, "Branches"), I(32864, "PositionCheck"),
            I(33315, "Symbol Exposure"), E(),
        P("Extra"), I(33294, "Corporate Action"), I(32827, "Reports"), I(32863, "OATS"),
            I(32866, "Load History"), I(33302, "Route Config"), E(),
        I(33339, "Symbol Information"),
    E(),
    P("ZUdur"), I(32913, "manage"), I(32926, "Data Watch List"), I(32921, "Test"), E(),
    P("&Config", "config"),
        I(32820, "DefaultOrder", "default_order"), I(32831, "OrderHandle", "order_handle"),
        I(32849, "Network", "network"), I(32855, "Focused Market Maker List", "ecn_list"),
        I(32868, "Hot Key", "hotkey"), I(33331, "Request Route Config"), S(),
        I(33269, "Switch Acct Trader List", "acct_trader_switch"),
        I(33215, "Activate Arrow Keys", "act_arrow_keys"), I(33210, "Clock Format (00 - 23)", "hour_24"),
        I(33292, "Switch To Left Click", "switch_click"), I(33334, "Display TipRanks Info"),
    E(),
    P("&Logon", "logon"),
        I(32771, "Logon", "logon"), I(32772, "Logout", "logout"), I(32826, "Change Password", "change_password"),
    E(),
    P("Tools", "tool"),
        I(32824, "Chat", "mail"), I(32825, "Market Clock", "market_clock"), I(32943, "Network Tools", "network_tool"),
        I(32920, "Home", "home"), I(33290, "Speed Test", "speedtest"),
    E(),
    P("Language", "language"),
        I(33279, "English"), I(33280, "Chinese Simplified"), I(33281, "Chinese Traditional"), I(33282, "Spanish"),
        I(33283, "French"), I(33284, "Hebrew"), I(33285, "Japanese"), I(33286, "Russian"), I(33287, "Hungarian"),
        I(33288, "Germany"), I(33289, "Korean"),
    E(),
    P("Trade"),
        I(32778, "Trading", "trading"), I(32777, "Account Manager", "account_manager"),
        I(32802, "Trade Manager", "trade_manager"), I(33188, "Short Hand", "short_hand"),
        I(59393, "&Status Bar", "status_bar"),
    E(),
    P("&Window", "window"),
        I(57650, "&Cascade", "cascade"), I(57651, "&Tile", "tile"), I(57649, "&Arrange Icons", "arrange_icon"),
    E(),
    P("&Help", "help"),
        I(57667, "&Help Topics", "help_topic"), I(57664, "&About Client...", "about_client"),
        I(33340, "Window Background Config"), I(32919, "Check For Updates", "upgrade"),
        I(33351, "Roll Back Updates", "downgrade"),
    E(),
};

// Edit, View and Grid have no entries but still take positions 2, 3 and 4; without them Options
// would move up from position 5.
const MenuEntry kContextMenu[] = {
    P("Order"), I(32810, "CancelAll"), E(),
    P("TEST"), I(32935, "temporders"), E(),
    P("Edit"), E(),
    P("View"), E(),
    P("Grid"), E(),
    P("Options"), I(32944, "Config"), I(32945, "Auto Fit L1"), I(33111, "Auto Fit L2"), E(),
};

// The owner becomes the action's parent, so Qt deletes the action together with its menu.
QAction* MakeAction(QObject* owner, const MenuEntry& entry)
{
    auto* action = new QAction(QString::fromUtf8(entry.text), owner);
    action->setProperty(kCommandIdProperty, entry.id);
    // Without a key the property is left unset, which the language setter reads as an empty key
    // and so keeps the English text.
    if (entry.langKey)
        action->setProperty(kLangKeyProperty, QString::fromUtf8(entry.langKey));
    if (entry.affix) {
        action->setProperty(kAffixProperty, QString::fromUtf8(entry.affix));
        // The side is stored only along with an affix, since it means nothing without one.
        action->setProperty(kAffixBeforeProperty, entry.affixBefore);
    }
    return action;
}

// Fills `menu` from table[at] up to the matching End; returns the index after it.
size_t Fill(QMenu* menu, std::span<const MenuEntry> table, size_t at)
{
    // The index moves past an entry before the entry is handled, so a nested call starts at the
    // pop-up's first child. For ZUdur at index n, the call starts at n+1, adds three items, meets
    // the end at n+4 and returns n+5, the index of the next pop-up.
    while (at < table.size()) {
        const MenuEntry& entry = table[at++];
        switch (entry.kind) {
        case K::End:
            // Ends this level only; the caller goes on with the entry behind the end.
            return at;
        case K::Separator:
            menu->addSeparator();
            break;
        case K::Item:
            menu->addAction(MakeAction(menu, entry));
            break;
        case K::Popup: {
            auto* sub = new QMenu(QString::fromUtf8(entry.text), menu);
            // A pop-up's title belongs to its menu action, so the key goes there, under the same
            // property name as for items. It gets no command id, as a search by id looks only at
            // plain items.
            if (entry.langKey)
                sub->menuAction()->setProperty(kLangKeyProperty, QString::fromUtf8(entry.langKey));
            // Adding a menu does not pass ownership; the parent given to the constructor is what
            // frees it.
            menu->addMenu(sub);
            // Taking over the returned index skips the children just added; otherwise they would
            // be added again at this level.
            at = Fill(sub, table, at);
            break;
        }
        }
    }
    // Reached when the table runs out without an end entry, as happens at the top level of a table
    // of complete pop-ups.
    return at;
}

} // namespace

// The span looks into a static array, so it stays valid for the whole run and callers need no
// copy.
std::span<const MenuEntry> MainMenuTable() { return kMainMenu; }
std::span<const MenuEntry> ContextMenuTable() { return kContextMenu; }

void BuildMenuBar(QMenuBar* bar, std::span<const MenuEntry> table)
{
    size_t at = 0;
    while (at < table.size()) {
        const MenuEntry& entry = table[at++];
        // A menu bar takes only pop-ups here; items, separators or stray ends between them are
        // passed over.
        if (entry.kind != K::Popup)
            continue;
        auto* menu = new QMenu(QString::fromUtf8(entry.text), bar);
        if (entry.langKey)
            menu->menuAction()->setProperty(kLangKeyProperty, QString::fromUtf8(entry.langKey));
        bar->addMenu(menu);
        // Continues behind the pop-up's end, so this loop sees only top-level entries.
        at = Fill(menu, table, at);
    }
}

void BuildMenu(QMenu* menu, std::span<const MenuEntry> table)
{
    // Top-level items and separators are added to the menu too, unlike in the menu bar, and an end
    // entry outside a pop-up would stop the building there.
    Fill(menu, table, 0);
}
