// One family of the quote decoders, fed a sequence of messages after a logon. The
// family is chosen at build time (QUOTE_FAMILY): 0 level 1, 1 market makers, 2 prints,
// 3 order book, 4 price-level book.
//
// Input: records of [selector, length, body bytes]. The selector picks the message
// code of the family (low bits); with bit 0x80 clear the body goes behind one of four
// fixed symbols (bits 4-5), so that messages meet in the same books; with it set the
// body is the whole message after the code. After every message the books of the
// fixed symbols must be in price order and the print list whole.
#include "fuzz/FuzzChecks.h"
#include "core/IUserNotify.h"
#include "net/codec/PkgBlock.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/QuoteDecoders.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#ifndef QUOTE_FAMILY
#define QUOTE_FAMILY 0
#endif

namespace {

const std::vector<uint8_t> kFamilies[] = {{10}, {11}, {15, 16, 17, 19}, {50, 51, 52}, {80, 81, 82}};
const char* const kSymbols[] = {"AAA", "BBB", "CCC", "DDD"};

// Better-or-equal walk: an entry never has a better price than the one before it.
template <class Entry>
void CheckOrder(const Entry* head, bool bid)
{
    for (const Entry* e = head; e && e->next; e = e->next) {
        const double here = static_cast<double>(e->price);
        const double next = static_cast<double>(e->next->price);
        Check(bid ? next <= here : next >= here);
    }
}

void CheckRecord(const IssueInfo& record)
{
    for (int side = 0; side < 2; ++side) {
        const QuoteLstEntry* previous = nullptr;
        for (const QuoteLstEntry* e = record.marketMakers[side].GetHead(); e; e = e->next) {
            Check(e->previous == previous);
            Check(e->price != 0 && e->size != 0);
            previous = e;
        }
        CheckOrder(record.marketMakers[side].GetHead(), side == 0);
        CheckOrder(record.orderBook[side].GetHead(), side == 0);
        CheckOrder(record.levelBook[side].GetHead(), side == 0);
        for (const ArcaQuoteEntry* e = record.levelBook[side].GetHead(); e; e = e->next)
            Check(e->size >= 1);
    }
    int prints = 0;
    for (const TradePrint* p = record.OldestPrint(); p; p = p->next)
        ++prints;
    Check(prints == record.PrintCount() && prints <= IssueInfo::kMaxPrints);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        InitPkgBlockPool(400);
        InstallQuoteDecoders();
        return true;
    }();
    (void)ready;
    const std::vector<uint8_t>& codes = kFamilies[QUOTE_FAMILY];

    std::vector<uint8_t> packet;
    for (size_t at = 0; at + 2 <= size;) {
        const uint8_t selector = data[at];
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        const uint8_t* body = data + at + 2;
        at += 2 + length;

        packet.assign({0, 0, codes[selector % codes.size()]});
        if (!(selector & 0x80)) {
            const char* symbol = kSymbols[(selector >> 4) & 3];
            packet.push_back(static_cast<uint8_t>(std::strlen(symbol)));
            packet.insert(packet.end(), symbol, symbol + std::strlen(symbol));
        }
        packet.insert(packet.end(), body, body + length);
        packet[0] = static_cast<uint8_t>(packet.size());
        packet[1] = static_cast<uint8_t>(packet.size() >> 8);
        g_QuoteServer.ProcessPackage(packet.data());

        for (const char* symbol : kSymbols) {
            if (const IssueInfo* record = GetIssueInfo(symbol, 0))
                CheckRecord(*record);
        }
    }
    FreeAllIssueInfos();
    return 0;
}
