#pragma once

#include "records/Notifier.h"

#include <cstdint>

// The decoders of the quote connection's reference data: full (13) and short (14)
// fundamentals, the top lists (18 in band 0, 20 with its band), the symbol status
// words (32) and the prices of a list of symbols (61). Each reads the whole packet
// before it stores anything; a packet cut short is dropped and logged. Each returns 0.
int DecodeFundamentals(const uint8_t* packet);
int DecodeShortFundamentals(const uint8_t* packet);
int DecodeTopList(const uint8_t* packet);
int DecodeStatusWords(const uint8_t* packet);
int DecodeListPrices(const uint8_t* packet);

// The top-list window: the band a top-list message refreshed.
Notifier<int>& TopListChanged();

// Plugs these and the chart (26, 28), option (35, 36), news (71) and high/low (90, 91)
// decoders into g_QuoteServer, and the stories into the session reset.
void InstallReferenceDecoders();
void UninstallReferenceDecoders();
