// Basket files as a trader may hand them in: read line by line whatever they hold; every
// line that is accepted, written again as the basket writes it, must read back to the
// same written line and the same prices.
#include "client/trading/basket/BasketFile.h"
#include "fuzz/BasketFuzzFirm.h"
#include "fuzz/FuzzChecks.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Written(const itemOrder& order)
{
    BasketFile::Cells cells = BasketFile::LineTexts(order, "EDIT");
    cells[12].clear(); // the time of reading
    return BasketFile::DataLine(cells);
}

// The prices a line keeps: the limit price, the range, and the stop and trailing prices
// (a trailing percentage is written to 15 significant digits, so one read from more
// digits comes back rounded).
bool SamePrices(const itemOrder& a, const itemOrder& b)
{
    return a.price == b.price && a.highPrice == b.highPrice && a.lowPrice == b.lowPrice &&
           a.trailprice == b.trailprice && (a.GetTypeCode(false) == "S%" || a.stopprice == b.stopprice);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SilentNotify notify;
    SetUserNotify(&notify);
    MakeBasketFuzzFirm();
    const std::string content(reinterpret_cast<const char*>(data), size);
    const BasketFile::ReadResult read = BasketFile::Read(content, "fuzz.txt");
    Check(read.isBasket || read.orders.empty());
    if (std::getenv("BASKET_FUZZ_VERBOSE"))
        std::fprintf(stderr, "lines accepted: %zu\n", read.orders.size());
    for (const itemOrder& order : read.orders) {
        Terminated(order.secsym);
        Terminated(order.route);
        Terminated(order.bkrsym);
        const std::string line = Written(order);
        itemOrder again;
        std::string errors;
        Check(BasketFile::ParseLine(again, line, errors) == 1);
        Check(Written(again) == line);
        Check(SamePrices(again, order));
    }
    // A saved basket reads back to the same lines: the header and every accepted line.
    std::string saved = BasketFile::Header() + "\n";
    std::vector<std::string> written;
    for (const itemOrder& order : read.orders) {
        written.push_back(Written(order));
        saved += written.back() + "\n";
    }
    const BasketFile::ReadResult again = BasketFile::Read(saved, "saved.txt");
    Check(again.isBasket && again.errors.empty() && again.orders.size() == written.size());
    for (size_t i = 0; i < written.size() && i < again.orders.size(); ++i) {
        Check(Written(again.orders[i]) == written[i]);
        Check(SamePrices(again.orders[i], read.orders[i]));
    }
    // The same content as one data line of its own.
    itemOrder order;
    std::string errors;
    BasketFile::ParseLine(order, content, errors);
    return 0;
}
