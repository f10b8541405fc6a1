/*
 * Chooses which default order applies: first between the window's own set and the global one, then
 * by kind of symbol within that set.
 */
#include "core/DefOrderRule.h"

#include "core/ClientConfig.h"

DefOrderSet GlobalDefOrders(const ClientConfig& config)
{
    // The set holds references, not copies, so config must outlive it and later changes to config
    // show through.
    return {config.defOrderListed, config.defOrderOther, config.defOrderOption};
}

const DefOrderCfg* PickDefOrder(const DefOrderQuery& query, const DefOrderSet& global, const DefOrderSet* own,
                                int32_t ownFlags, bool followsGlobal)
{
    if (!query.hasSymbol)
        return query.option ? &global.option : &global.otc;
    const DefOrderSet& set = own && !followsGlobal && !(ownFlags & OrderHandleFlags::kUseGlobal) ? *own : global;
    if (query.option)
        return &set.option;
    if (query.marketLetter == 0)
        return nullptr;
    if (query.marketLetter == 'A' || query.marketLetter == 'N')
        return &set.listed;
    return &set.otc;
}
