#pragma once

#include "core/DefOrderCfg.h"

#include <cstdint>

class ClientConfig;

// The order-handle flag word: which optional behaviours of order entry are on.
namespace OrderHandleFlags {
inline constexpr int32_t kConfirm = 0x001;
inline constexpr int32_t kDefaultToPosition = 0x002;
inline constexpr int32_t kResetShares = 0x004;
inline constexpr int32_t kResetRoute = 0x008;
inline constexpr int32_t kUseGlobal = 0x010; // a window's own word: use the global defaults
inline constexpr int32_t kBuyBidSellAsk = 0x020;
inline constexpr int32_t kKeepPriceOnRoute = 0x040;
inline constexpr int32_t kConstantShares = 0x080;
inline constexpr int32_t kPriceCheck = 0x100;
inline constexpr int32_t kShortAddCent = 0x200;
inline constexpr int32_t kClearPriceAfterFill = 0x400;
} // namespace OrderHandleFlags

// The three default orders one holder keeps: listed stocks (market letter 'A' or 'N'),
// other stocks, options.
struct DefOrderSet
{
    const DefOrderCfg& listed;
    const DefOrderCfg& otc;
    const DefOrderCfg& option;
};

// The configuration object's global three.
DefOrderSet GlobalDefOrders(const ClientConfig& config);

// What the default order is wanted for.
struct DefOrderQuery
{
    bool hasSymbol = false; // false: the window has no current symbol
    char marketLetter = 0;  // the symbol's market letter; 0 when unknown
    bool option = false;    // an option symbol, or an option window without a symbol
};

// The default order that applies, or null when there is none (a stock symbol without a
// market letter). The window's own records (`own`, null for callers that have none) are
// used unless its own flag word carries kUseGlobal or the window still follows the
// global defaults; a window without a symbol always uses the global OTC record (the
// global option record for an option window).
const DefOrderCfg* PickDefOrder(const DefOrderQuery& query, const DefOrderSet& global, const DefOrderSet* own = nullptr,
                                int32_t ownFlags = 0, bool followsGlobal = true);
