#pragma once

class DefOrderCfg;

// Fits a global default order to the logged-on trader at logon finish (in memory
// only): no account takes the trader's first linked account; an account the trader
// has no link to falls back to the CFD default order.
void AdoptTraderAccount(DefOrderCfg& order);
// No account, a market order of 100 shares on route "CFDR"; sub-route, time in
// force and strategy stay.
void ApplyCfdFallback(DefOrderCfg& order);
