#pragma once

#include <cstdint>

class CPkgBuff;
class IssueInfo;

// The decoders of the live market data of the quote connection: level 1 (10), market
// makers (11), prints (15, 16, 17, 19), the order book (50-52) and the price-level book
// (80-82). Each reads one whole packet (the code at offset 2), writes the symbol's
// market record and its books and tells the market screens. A packet cut short is
// dropped and logged; entries of a list read whole before the cut are kept. Each
// returns 0.
int DecodeLevel1(const uint8_t* packet);
int DecodeMarketMakers(const uint8_t* packet);
int DecodeTradePrint(const uint8_t* packet);
int DecodePrintList(const uint8_t* packet);
int DecodeBookAdd(const uint8_t* packet);
int DecodeBookChange(const uint8_t* packet);
int DecodeBookList(const uint8_t* packet);
int DecodeLevelAdd(const uint8_t* packet);
int DecodeLevelReduce(const uint8_t* packet);
int DecodeLevelList(const uint8_t* packet);

// Plugs every decoder above into g_QuoteServer and lets the subscriptions empty the
// records' books; Uninstall takes them out again (tests).
void InstallQuoteDecoders();
void UninstallQuoteDecoders();

// The plug-in's condition code of a print's flags.
uint16_t PrintConditionCode(uint16_t flags);

// Reads the symbol at the reader's position and finds or creates its market record;
// null (the packet dropped and logged) when the symbol is cut short or longer than a
// record holds.
IssueInfo* ReadQuoteRecord(CPkgBuff& reader, const uint8_t* packet);
