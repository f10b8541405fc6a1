#pragma once

#include <string>

class ITradePanel;

// The default orders of a trading window in the settings file: DEFORDN, DEFORDQ and
// DEFORDO (OTC, listed, options) and the flag word DEFORDFLG, each under "Global" or
// under the window's own key "id<slot>".

// The flag word's bit of a window that takes the "Global" default orders.
inline constexpr int kGlobalDefaultsBit = 0x10;

std::string TradeWindowKey(int slot);
// The panel's flag word from DEFORDFLG under `key`.
void LoadDefaultFlags(ITradePanel& panel, const std::string& key);
// The panel's three default orders from under `key`.
void LoadDefaultOrders(ITradePanel& panel, const std::string& key);
// Writes the panel's three default orders and its flag word (without the global bit
// 0x10 when `dropGlobalBit`) under `key` and saves the settings file.
void StoreDefaultOrders(ITradePanel& panel, const std::string& key, bool dropGlobalBit);
