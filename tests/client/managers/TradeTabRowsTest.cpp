/*
 * Runs trades, order events and typed symbols through the code behind the trade tabs' rows and
 * compares the resulting sums, texts and colours with fixed values. The text checks build one
 * record in memory and read its text back. The journal checks follow a longer path: entries are
 * appended, written to a temporary program directory, loaded for a given day start, and the file
 * is read again to see what the load left in it. The last journal check and the action log one use
 * process-wide objects, so they set them up first and reset or close them at the end.
 */
#include "client/managers/trade/OrderLogRows.h"
#include "client/managers/trade/SymbolRows.h"
#include "client/managers/trade/TicketBook.h"
#include "client/managers/trade/TradeTabTexts.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/DBLogHelper.h"
#include "records/SecInfo.h"
#include "records/StatusText.h"
#include "records/itemOrderEvent.h"
#include "records/itemTrade.h"
#include "records/itemTrader.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <regex>

#include <sys/stat.h>

namespace {

// Builds one fill of an order. The time is derived from the trade id (id 2 gives e_date 1002), so
// a higher id is also a later fill, and the status defaults to open because a status without that
// bit counts as cancelled in the book.
itemTrade Execution(uint32_t id, uint32_t order, int32_t qty, double price, uint32_t status = itemTrade::kOpen)
{
    itemTrade trade;
    trade.tradeid = id;
    trade.orderid = order;
    trade.qty = qty;
    trade.price = price;
    trade.status = status;
    trade.e_date = 1000 + id;
    return trade;
}

} // namespace

TEST(TicketBook, SumsReplaceAndCancel)
{
    TicketBook book;
    EXPECT_EQ(book.Apply(Execution(1, 50, 100, 10.00)).shares, 100);
    // The average is weighted by shares: (100 * 10.00 + 300 * 10.20) / 400 = 4060 / 400 = 10.15. A
    // plain mean of the two prices would give 10.10.
    TicketBook::Sum sum = book.Apply(Execution(2, 50, 300, 10.20));
    EXPECT_EQ(sum.shares, 400);
    ASSERT_TRUE(sum.averagePrice);
    EXPECT_NEAR(*sum.averagePrice, 10.15, 1e-9);
    EXPECT_EQ(sum.latestTime, 1002u);

    // The book keys fills by trade id, so the same id replaces its earlier copy. Adding it again
    // would give 700 shares.
    sum = book.Apply(Execution(2, 50, 300, 10.20)); // notified again
    EXPECT_EQ(sum.shares, 400);
    EXPECT_NEAR(*sum.averagePrice, 10.15, 1e-9);

    // Status 0 lacks the open bit, which takes this fill out of the sum although its quantity is
    // still 300. Only trade 1 is left: 100 shares at 10.00.
    sum = book.Apply(Execution(2, 50, 300, 10.20, 0)); // cancelled
    EXPECT_EQ(sum.shares, 100);
    EXPECT_NEAR(*sum.averagePrice, 10.00, 1e-9);

    sum = book.Apply(Execution(1, 50, 100, 10.00, 0));
    EXPECT_EQ(sum.shares, 0);
    // With zero shares there is nothing to divide by, so the average is an empty optional; callers
    // must test it before they dereference it.
    EXPECT_FALSE(sum.averagePrice) << "no average of nothing";
    // An order stays known after its last fill is cancelled, and only Clear() forgets it. Asking
    // for the sum of an order the book has never seen gives zero shares.
    EXPECT_TRUE(book.Knows(50));
    EXPECT_EQ(book.SumOf(51).shares, 0);
    book.Clear();
    EXPECT_FALSE(book.Knows(50));
}

TEST(TradeTabTexts, RiskMarksSidesAndTypes)
{
    itemTrade trade = Execution(1, 1, 100, 1);
    EXPECT_EQ(TradeTabTexts::RiskMark(trade), "");
    // Several risk bits can be set at once but only one mark is shown. StopOut wins over FlatOut,
    // and FlatOut wins over Panic, so each step here adds or removes a bit that changes the
    // winner.
    trade.orderFlags = TradeTabTexts::kPanicBit | TradeTabTexts::kFlatOutBit;
    EXPECT_EQ(TradeTabTexts::RiskMark(trade), "FlatOut");
    trade.orderFlags |= TradeTabTexts::kStopOutBit;
    EXPECT_EQ(TradeTabTexts::RiskMark(trade), "StopOut");
    trade.orderFlags = TradeTabTexts::kPanicBit;
    EXPECT_EQ(TradeTabTexts::RiskMark(trade), "Panic");

    // The ticket side tells four cases apart while the trade side only knows B and S: buy with
    // short is BC on a ticket and B on a trade, and short alone is SS and S. For the type, cash is
    // tested before short, so cash with short reads Cash, and neither bit means Margin.
    struct Case { uint32_t status; const char* ticket; const char* trade; const char* type; };
    const Case cases[] = {
        {itemTrade::kBuy, "B", "B", "Margin"},
        {itemTrade::kBuy | itemTrade::kShort, "BC", "B", "Short"},
        {itemTrade::kShort, "SS", "S", "Short"},
        {itemTrade::kCash, "S", "S", "Cash"},
        {itemTrade::kCash | itemTrade::kShort, "SS", "S", "Cash"},
    };
    for (const Case& c : cases) {
        // The whole status is replaced, so the open bit from Execution() is gone too; the side and
        // type texts must not depend on it.
        trade.status = c.status;
        EXPECT_EQ(TradeTabTexts::TicketSide(trade), c.ticket) << c.status;
        EXPECT_EQ(TradeTabTexts::TradeSide(trade), c.trade) << c.status;
        EXPECT_EQ(TradeTabTexts::TypeText(trade), c.type) << c.status;
    }
}

TEST(TradeTabTexts, LiquiditySuffixByTab)
{
    struct Case { const char* route; int flags; int liquidity; const char* tickets; const char* trades; };
    // liquidity: -1 not reported, 0 removed, 1 added
    const Case cases[] = {
        {"ROUTEA", 1, 1, "ROUTEA+", "ROUTEA+"},
        {"ROUTEA", 1, 0, "ROUTEA-", "ROUTEA-"},
        {"ROUTEA", 0, 1, "ROUTEA", "ROUTEA"},
        {"ROUTEA", 1, -1, "ROUTEA", "ROUTEA"},
        {"SOES", 1, 1, "SOES+", "SOES"},
        {"PFSI", 1, 0, "PFSI-", "PFSI"},
        {"ROUTEA", 3, 1, "ROUTEA+", "ROUTEA+"},
    };
    for (const Case& c : cases) {
        itemTrade trade = Execution(1, 1, 100, 1);
        CopyText(trade.route, c.route);
        // A report of 0 still sets the valid bit, which is what separates removed liquidity ("-")
        // from none reported (no suffix). With -1 neither bit is set.
        if (c.liquidity >= 0)
            trade.status |= itemTrade::kLiquidityValid | (c.liquidity ? itemTrade::kAddsLiquidity : 0);
        // The last argument picks the tab: false for tickets, true for trades. SOES and PFSI get
        // their suffix only on tickets. In the flags the lowest bit turns the suffix on, so 3 acts
        // like 1 and 0 leaves the bare route.
        EXPECT_EQ(TradeTabTexts::RouteText(trade, c.flags, false), c.tickets) << c.route << c.liquidity;
        EXPECT_EQ(TradeTabTexts::RouteText(trade, c.flags, true), c.trades) << c.route << c.liquidity;
    }
}

TEST(TradeTabTexts, RiskMarkReversesTheColours)
{
    itemTrade trade = Execution(1, 1, 100, 1, itemTrade::kOpen | itemTrade::kBuy);
    // The colours passed are the buy colour, the sell colour and the normal background. An
    // unmarked buy is drawn in the buy colour on that background.
    auto colours = TradeTabTexts::Colours(trade, 0xFF0000, 0x0000FF, 0xFFFFFF);
    EXPECT_EQ(colours.text, COLORREF(0xFF0000));
    EXPECT_EQ(colours.back, COLORREF(0xFFFFFF));
    // A risk mark swaps the two, so the side's colour fills the row and the text takes the normal
    // background colour.
    trade.orderFlags = TradeTabTexts::kStopOutBit;
    colours = TradeTabTexts::Colours(trade, 0xFF0000, 0x0000FF, 0xFFFFFF);
    EXPECT_EQ(colours.text, COLORREF(0xFFFFFF));
    EXPECT_EQ(colours.back, COLORREF(0xFF0000));
    // The risk bit stays set while the buy bit goes, so the row is now filled with the second
    // colour, the one for sells.
    trade.status = itemTrade::kOpen;
    colours = TradeTabTexts::Colours(trade, 0xFF0000, 0x0000FF, 0xFFFFFF);
    EXPECT_EQ(colours.back, COLORREF(0x0000FF));
}

TEST(OrderLogRows, EventTextsByCode)
{
    struct Case { int code; const char* text; };
    const Case cases[] = {{1, "Sending"}, {5, "Canceled"}, {9, "Execute"}, {15, "N/A"}, {16, "N/A"},
                          {24, "RangeModified"}, {0, "N/A"}, {99, "N/A"}};
    for (const Case& c : cases) {
        itemOrderEvent event;
        // The code shares the flags word with the side bits. Setting the buy bit in each case
        // proves that the code is masked out before its text is looked up; codes without a text,
        // such as 0 and 99, give N/A.
        event.flags = uint32_t(c.code) | itemOrderEvent::kBuyBit;
        EXPECT_EQ(OrderLogRows::EventText(event), c.text) << c.code;
    }
}

TEST(OrderLogRows, RowTexts)
{
    itemOrderEvent event;
    // The short bit sits beside code 9, so one flags value feeds two cells: Execute in the first
    // and Shrt in the second.
    event.flags = 9 | itemOrderEvent::kShortBit;
    event.accid = 4321; // no account record: its number
    event.qty = 300;
    event.price = 10.2;
    CopyText(event.secsym, "IBM");
    CopyText(event.route, "ROUTEA");
    CopyText(event.note, "CANCELED");
    const OrderLogRows::Texts texts = OrderLogRows::RowTexts(event);
    EXPECT_EQ(texts[0], "Execute");
    EXPECT_EQ(texts[1], "Shrt");
    EXPECT_EQ(texts[2], "IBM");
    EXPECT_EQ(texts[3], "300");
    EXPECT_EQ(texts[4], "10.2");
    EXPECT_EQ(texts[5], "ROUTEA");
    EXPECT_EQ(texts[7], "4321");
    EXPECT_EQ(texts[8], "CANCELED") << "no language text: the note unchanged";
}

// The Log tab shows an event's price whole, as the price boxes show it.
TEST(OrderLogRows, PricesShowWhole)
{
    // These values break under a default six-digit format: 9999999999 would turn into 1e+10,
    // 999999.99 into 1e+06 and 100.1234 into 100.123. Whole prices must also come without a
    // trailing point or zeros, as 10 and 0 do.
    const struct
    {
        double price;
        const char* text;
    } cases[] = {{9999999999, "9999999999"}, {100.1234, "100.1234"}, {999999.99, "999999.99"},
                 {0.123456789, "0.123456789"}, {10, "10"}, {0, "0"}};
    for (const auto& c : cases) {
        itemOrderEvent event;
        event.flags = 9 | itemOrderEvent::kBuyBit;
        event.price = c.price;
        EXPECT_EQ(OrderLogRows::RowTexts(event)[4], c.text) << c.text;
    }
}

// The log tab's load as the view asks for it, once the journal's worker is done.
std::vector<itemOrderEvent> LoadToday(DBLogHelper& journal, std::time_t dayStart, uint32_t traderId)
{
    std::vector<itemOrderEvent> events;
    OrderLogRows::LoadTodayEvents(journal, dayStart, traderId, 100, nullptr,
                                  [&events](std::vector<itemOrderEvent> read) { events = std::move(read); });
    // The callback writes into the local vector by reference, so the load has to finish before
    // this function returns. Without this wait the result could be empty, and a late callback
    // would write to a vector that no longer exists.
    journal.Settle();
    return events;
}

TEST(OrderLogRows, TodaysEntriesStayByteForByteAndEarlierOnesGo)
{
    TempProgramDir dir;
    dir.WriteFile("Log/.keep", ""); // the program's Log folder
    const std::time_t dayStart = 1770000000;
    std::string before;
    {
        DBLogHelper journal;
        journal.Open(dir.Path());
        // Order ids 1 to 4 get these times in turn, so earlier and current entries alternate: 1
        // and 3 lie before the day start, the latter by a single second, and 2 and 4 after it.
        const int32_t times[] = {int32_t(dayStart - 100), int32_t(dayStart + 10), int32_t(dayStart - 1),
                                 int32_t(dayStart + 20)};
        int id = 1;
        for (int32_t time : times) {
            OrderActiveEntry entry;
            entry.orderId = id++;
            entry.traderId = 101;
            entry.flags = 9;
            entry.symbol = "IBM";
            entry.route = "ARCA";
            entry.logTime = time;
            entry.note = "x";
            journal.Append(entry);
        }
        // Appended entries wait in memory until they are written; the file can be compared only
        // after this. The block then ends the first journal before a second one opens the same
        // file.
        ASSERT_TRUE(journal.WritePending());
        before = dir.ReadFile(journal.Path().substr(dir.Path().size()));
    }
    // Cuts the file into its entries as raw text, so that a changed space or a reordered tag shows
    // up as a difference. The lazy match ends at the nearest closing tag; a greedy one would
    // return all entries as one piece.
    const auto records = [](const std::string& text) {
        std::vector<std::string> found;
        const std::regex element("<OrderActive>[\\s\\S]*?</OrderActive>");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), element); it != std::sregex_iterator(); ++it)
            found.push_back(it->str());
        return found;
    };
    const std::vector<std::string> old = records(before);
    ASSERT_EQ(old.size(), 4u);

    DBLogHelper journal;
    journal.Open(dir.Path());
    const std::vector<itemOrderEvent> events = LoadToday(journal, dayStart, 101);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].orderid, 2u);
    EXPECT_EQ(events[1].orderid, 4u);
    EXPECT_EQ(events[0].GetCode(), 9);
    EXPECT_STREQ(events[0].secsym, "IBM");
    // The load drops the earlier entries, and this makes sure the result is on disk before the
    // file is read again.
    ASSERT_TRUE(journal.WritePending());
    const std::vector<std::string> kept = records(dir.ReadFile(journal.Path().substr(dir.Path().size())));
    // Indexes 1 and 3 are orders 2 and 4. They must be the same text as before, not entries parsed
    // and printed anew.
    EXPECT_EQ(kept, (std::vector<std::string>{old[1], old[3]}));
}

// A load that takes nothing out leaves the file as it is: not a byte written, not replaced.
TEST(OrderLogRows, ALoadThatRemovesNothingWritesNothing)
{
    TempProgramDir dir;
    dir.WriteFile("Log/.keep", "");
    DBLogHelper journal;
    journal.Open(dir.Path());
    OrderActiveEntry entry;
    entry.orderId = 1;
    entry.logTime = 1770000100;
    journal.Append(entry);
    ASSERT_TRUE(journal.WritePending());
    const std::string file = journal.Path().substr(dir.Path().size());
    const std::string before = dir.ReadFile(file);
    struct stat written{};
    // Equal content alone would not show a rewrite with the same bytes. The inode changes when a
    // new file is renamed over the old one, and the modification time changes when the file is
    // written in place, so both are kept for comparison.
    ASSERT_EQ(::stat(journal.Path().c_str(), &written), 0);
    // The entry lies 100 seconds after the day start, so the load returns it and has nothing to
    // remove.
    EXPECT_EQ(LoadToday(journal, 1770000000, 0).size(), 1u);
    ASSERT_TRUE(journal.WritePending());
    EXPECT_EQ(dir.ReadFile(file), before);
    struct stat now{};
    ASSERT_EQ(::stat(journal.Path().c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, written.st_ino);
    EXPECT_EQ(now.st_mtim.tv_nsec, written.st_mtim.tv_nsec);
}

// An entry with a value that does not read stays in the file as it stands and is named
// once in the action log; unsigned values read in their own range, past 2038 too, written
// either way.
TEST(OrderLogRows, AnEntryThatDoesNotReadStaysAndIsNamedOnce)
{
    TempProgramDir dir;
    dir.WriteFile("Log/.keep", "");
    ASSERT_EQ(GetActionLog().Open(dir.Path()), 1);
    std::string path;
    {
        DBLogHelper journal;
        journal.Open(dir.Path());
        path = journal.Path();
    }
    const auto entry = [](const char* orderid, const char* qty, const char* logtime) {
        return std::string("        <OrderActive>\n            <orderid>") + orderid + "</orderid>\n            <qty>" + qty
               + "</qty>\n            <logtime>" + logtime + "</logtime>\n        </OrderActive>\n";
    };
    // The time holds a letter l among its digits, so it is not a number. The quantity 1e3 would
    // pass as a floating-point value but not as an integer.
    const std::string unreadTime = entry("2", "100", "17975231l6");
    const std::string unreadQty = entry("3", "1e3", "1770000100");
    // Order 4 has a time above the signed 32-bit limit of 2147483647. Order 5 has the same moment
    // written as a signed value: -2094967296 + 4294967296 = 2200000000. The last order id is the
    // largest unsigned 32-bit value, and its time is one second before the day start, so it must
    // read well enough to be removed.
    const std::string file = "<?xml version=\"1.0\" encoding=\"ASCII\" standalone=\"yes\" ?>\n<LogOrderActive>\n"
                             "    <OrderActives>\n"
                             + entry("1", "100", "1770000100") + unreadTime + unreadQty + entry("4", "100", "2200000000")
                             + entry("5", "100", "-2094967296") + entry("4294967295", "100", "1769999999")
                             + "    </OrderActives>\n</LogOrderActive>\n";
    dir.WriteFile(path.substr(dir.Path().size()), file);

    DBLogHelper journal;
    journal.Open(dir.Path());
    std::vector<uint32_t> shown;
    for (const itemOrderEvent& event : LoadToday(journal, 1770000000, 0)) {
        shown.push_back(event.orderid);
        EXPECT_EQ(event.orderid == 1 ? 1770000100u : 2200000000u, event.logtime) << event.orderid;
    }
    EXPECT_EQ(shown, (std::vector<uint32_t>{1, 4, 5}));
    // The second load meets the same two unreadable entries again; the counts below show that they
    // are not logged twice.
    LoadToday(journal, 1770000000, 0);
    ASSERT_TRUE(journal.WritePending());

    const std::string saved = dir.ReadFile(path.substr(dir.Path().size()));
    EXPECT_NE(saved.find(unreadTime), std::string::npos) << saved;
    EXPECT_NE(saved.find(unreadQty), std::string::npos) << saved;
    EXPECT_EQ(saved.find("4294967295"), std::string::npos) << "the earlier day's entry goes";
    std::string log;
    // The action log's file name is matched by its prefix, since rfind with position 0 can only
    // match at the start of the name.
    for (const std::string& name : dir.Names("Log"))
        if (name.rfind("LogAction", 0) == 0)
            log += dir.ReadFile("Log/" + name);
    const auto count = [&log](const std::string& text) {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("17975231l6"), 1u) << log;
    EXPECT_EQ(count("1e3"), 1u) << log;
    // The action log is shared by the whole process, so it is closed here and does not stay open
    // on this test's directory.
    GetActionLog().Close();
}

// The trade manager's log shows live events and, after a refill, the same events read
// back from the journal: each row must read the same both ways.
TEST(OrderLogRows, AReloadedRowShowsWhatTheLiveRowShowed)
{
    TempProgramDir dir;
    dir.WriteFile("Log/.keep", "");
    // AppendOrderActive() is given no journal, so the test opens the shared instance and reads the
    // events back from that one.
    DBLogHelper& journal = DBLogHelper::GetInstance();
    ASSERT_EQ(journal.Open(dir.Path()), 1);
    CurrentTrader = itemTrader{};
    CurrentTrader.id = 101;
    // Buy, sell and short with code 9, then a buy with another code. A sell has no bit of its own:
    // it is the absence of both side bits, which makes it the easiest side to lose on the way
    // through the file.
    const uint32_t codes[] = {9 | itemOrderEvent::kBuyBit, 9, 9 | itemOrderEvent::kShortBit, 3 | itemOrderEvent::kBuyBit};
    std::vector<OrderLogRows::Texts> live;
    uint32_t id = 1;
    for (const uint32_t flags : codes) {
        itemOrderEvent event;
        event.flags = flags;
        event.orderid = id++;
        event.entrid = 101;
        event.trid = 101;
        event.qty = 100;
        event.price = 125;
        event.logtime = 1770000100;
        CopyText(event.secsym, "DEMO");
        CopyText(event.route, "ARCA");
        GetClientConfig().AppendOrderActive(event);
        live.push_back(OrderLogRows::RowTexts(event));
    }
    std::vector<OrderLogRows::Texts> reloaded;
    for (const itemOrderEvent& event : LoadToday(journal, 1770000000, 101))
        reloaded.push_back(OrderLogRows::RowTexts(event));
    // All four events carry the same logtime, so their order cannot come from the time: the load
    // has to keep the order in which they were appended.
    EXPECT_EQ(reloaded, live);
    EXPECT_EQ(live[0][1], "Buy");
    EXPECT_EQ(live[1][1], "Sell");
    // The current trader is a global, so it is put back to an empty one for the tests that follow.
    CurrentTrader = itemTrader{};
}

TEST(SymbolRows, TypedTexts)
{
    struct Case { const char* typed; SymbolRows::Entry::Kind kind; const char* symbol; };
    // Spaces around the text are trimmed and letters raised before the length is judged. Ten
    // characters still fit and eleven do not; a text that is too long yields no symbol rather than
    // a cut one. Blank and empty input both mean that the symbol was cleared.
    const Case cases[] = {
        {"xyz", SymbolRows::Entry::Symbol, "XYZ"},     {"  msft ", SymbolRows::Entry::Symbol, "MSFT"},
        {"abcdefghij", SymbolRows::Entry::Symbol, "ABCDEFGHIJ"}, {"abcdefghijk", SymbolRows::Entry::TooLong, ""},
        {"   ", SymbolRows::Entry::Cleared, ""},       {"", SymbolRows::Entry::Cleared, ""},
    };
    for (const Case& c : cases) {
        const SymbolRows::Entry entry = SymbolRows::Typed(QString::fromLatin1(c.typed));
        EXPECT_EQ(entry.kind, c.kind) << c.typed;
        EXPECT_EQ(entry.symbol, QString::fromLatin1(c.symbol)) << c.typed;
    }
}

TEST(SymbolRows, AttributeTexts)
{
    SecInfo record;
    record.marketCode = 'Q';
    record.flags = SecInfo::kShortable | SecInfo::kTradeable;
    record.shortableSize = 5000;
    auto texts = SymbolRows::AttributeTexts(record);
    EXPECT_EQ(texts, (std::array<QString, 5>{"Q", "N", "5000", "Y", "Y"}));
    // The flags are replaced as a whole while shortableSize stays at 5000, yet the size cell now
    // shows 0: the cell follows the flags, not just the stored number.
    record.flags = SecInfo::kHighRisk | SecInfo::kNonMarginable;
    texts = SymbolRows::AttributeTexts(record);
    EXPECT_EQ(texts, (std::array<QString, 5>{"Q", "Y", "0", "N", "N"}));
}
