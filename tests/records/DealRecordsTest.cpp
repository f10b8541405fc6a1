// Commission deals: message 1031 in both directions, the route entries, the write
// masks, the refusal of packages that do not fit, and the inheritance walks.
#include "net/order/CSocketOrderServer.h"
#include "records/RecordLayer.h"
#include "records/itemDeal.h"
#include "tests/records/LoggedOnOrderServer.h"
#include "tests/records/OrderServerPacket.h"
#include "tests/support/RecordingUserNotify.h"
#include "tools/testserver/DealDesk.h"
#include "tools/testserver/PeerPacket.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::Hex;
using testpeer::PacketWriter;

// What itemDeal::Write puts into a packet of its own (code 1031 first), or "refused".
std::string Written(const itemDeal& deal)
{
    // Write adds the body after the message code, so the code has to go in first. The packet is
    // turned into text before returning because it belongs to this local writer and buffer.
    uint8_t buffer[CPkgBuff::kMaxPacket];
    CPkgBuff writer;
    writer.Init(buffer, 0);
    writer.PutShort(1031);
    if (!deal.Write(writer))
        return "refused";
    const uint8_t* packet = writer.Finish();
    if (!packet)
        return "no packet";
    return Hex(Bytes(packet, packet + writer.GetLength()));
}

// Fees left at kDealUnsetValue are omitted from a written entry and are looked up in the default
// deals.
itemDealRoute Route(const char* name, double perTicket = kDealUnsetValue, double perShareAdding = kDealUnsetValue)
{
    itemDealRoute entry;
    std::strncpy(entry.name, name, sizeof entry.name - 1);
    entry.perTicket = perTicket;
    entry.perShareAdding = perShareAdding;
    return entry;
}

// The names come in list order, which is also the order in which the entries are written.
std::vector<std::string> RouteNames(const itemDeal& deal)
{
    std::vector<std::string> names;
    for (const itemDealRoute& entry : deal.routes)
        names.emplace_back(entry.name);
    return names;
}

class DealRecords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordLayer();
        // A null deal, which is how a deletion is announced, is recorded as -1.
        listener = DealChanged().Add([this](const itemDeal* deal) { notified.push_back(deal ? int(deal->id) : -1); });
    }
    void TearDown() override
    {
        // The listener captures this fixture, so it goes first; clearing the deals afterwards
        // cannot reach it.
        DealChanged().Remove(listener);
        DeleteAllDeals();
        UninstallRecordLayer();
    }

    // A deal with the given id, default deal and rate, stored.
    static itemDeal& Store(uint32_t id, uint32_t defaultDeal, double rate = kDealUnsetValue)
    {
        // With the rate left unset, a lookup passes through this deal to its default deal. The
        // reference lets callers set further values or add routes in the same statement.
        itemDeal& deal = *FindOrCreateDeal(id);
        deal.defaultDeal = defaultDeal;
        deal.ratePerShare = rate;
        return deal;
    }

    // The handle from Add, needed to remove the listener again.
    int listener = 0;
    // Deal ids in the order of the notifications, -1 for null.
    std::vector<int> notified;
};

// A full package: every field, three route entries.
Bytes FullPackage()
{
    // After the kind byte comes a 16-bit mask, one bit per field in the order of the values. The
    // entry count is such a field too, at 0x2000, though the entries themselves follow at the end.
    // Entries have a mask byte of their own: 0x01 name, 0x02 per ticket, 0x08 removing, 0x10
    // adding, 0x20 enable, 0x40 odd lot. So 0x31 announces a name, an adding fee and an enable
    // value.
    return PacketWriter::Order(1031)
        .U8(1)
        .U16(0xFFFF)
        .U32(12).Str("GOLD").U32(3).I32(0).F64(0.005).F64(0.5).F64(1.5).I32(100).F64(1.0).I32(5000).F64(25.0)
        .Str("house deal").U32(77).U8(3).U32(4).F64(250000.0)
        .U8(0x03).Str("ARCA").F64(0.25)
        .U8(0x31).Str("ISLD").F64(0.003).I32(1)
        .U8(0x49).Str("EDGX").F64(0.002).F64(1.75)
        .Done();
}

TEST_F(DealRecords, APackageStoresEveryFieldAndItsEntriesInReverseOrderAndWritesThemBackSo)
{
    Process(FullPackage());
    const itemDeal* deal = FindDeal(12);
    ASSERT_NE(deal, nullptr);
    // One package brings one notification, however many entries it holds.
    EXPECT_EQ(notified, (std::vector<int>{12}));
    EXPECT_STREQ(deal->name, "GOLD");
    EXPECT_EQ(deal->defaultDeal, 3u);
    // Zero is a real value here; unset would be -1.
    EXPECT_EQ(deal->limitShare, 0);
    EXPECT_DOUBLE_EQ(deal->ratePerShare, 0.005);
    EXPECT_DOUBLE_EQ(deal->marketAdjust, 1.5);
    EXPECT_EQ(deal->chargeFrom, 100);
    EXPECT_EQ(deal->chargeTo, 5000);
    EXPECT_DOUBLE_EQ(deal->maxComm, 25.0);
    EXPECT_STREQ(deal->note, "house deal");
    EXPECT_EQ(deal->further, 77u);
    EXPECT_EQ(deal->branchId, 4u);
    EXPECT_DOUBLE_EQ(deal->limitCapital, 250000.0);
    // Each entry read goes to the front of the list, so the last one sent stands first. Since
    // writing follows the list, a deal that is read and written back has its entries reversed.
    EXPECT_EQ(RouteNames(*deal), (std::vector<std::string>{"EDGX", "ISLD", "ARCA"}));
    const itemDealRoute* isld = deal->FindRoute("ISLD");
    ASSERT_NE(isld, nullptr);
    EXPECT_DOUBLE_EQ(isld->perShareAdding, 0.003);
    EXPECT_EQ(isld->enable, 1);
    EXPECT_DOUBLE_EQ(isld->perTicket, kDealUnsetValue);
    EXPECT_DOUBLE_EQ(deal->FindRoute("EDGX")->oddLot, 1.75);

    // Written back: the same fields, the entries in stored order, unset route fields left out.
    const Bytes expected = PacketWriter::Order(1031)
        .U8(1)
        .U16(0xFFFF)
        .U32(12).Str("GOLD").U32(3).I32(0).F64(0.005).F64(0.5).F64(1.5).I32(100).F64(1.0).I32(5000).F64(25.0)
        .Str("house deal").U32(77).U8(3).U32(4).F64(250000.0)
        .U8(0x49).Str("EDGX").F64(0.002).F64(1.75)
        .U8(0x31).Str("ISLD").F64(0.003).I32(1)
        .U8(0x03).Str("ARCA").F64(0.25)
        .Done();
    EXPECT_EQ(Written(*deal), Hex(expected));
}

// A package replaces the deal instead of merging into it. Fields whose mask bit is missing fall
// back to their initial values: -1 where zero could be meant, 0 for the default deal, the branch
// and the limit capital. The count of 1 shows that the id is matched and no second deal is made.
TEST_F(DealRecords, APackageWithIdAndNameResetsEveryOtherFieldAndDropsTheEntries)
{
    Process(FullPackage());
    Process(PacketWriter::Order(1031).U8(1).U16(0x0003).U32(12).Str("PLAIN").Done());
    const itemDeal* deal = FindDeal(12);
    ASSERT_NE(deal, nullptr);
    EXPECT_STREQ(deal->name, "PLAIN");
    EXPECT_EQ(deal->defaultDeal, 0u);
    EXPECT_EQ(deal->limitShare, -1);
    EXPECT_DOUBLE_EQ(deal->ratePerShare, -1.0);
    EXPECT_EQ(deal->chargeTo, -1);
    EXPECT_DOUBLE_EQ(deal->maxComm, -1.0);
    EXPECT_STREQ(deal->note, "");
    EXPECT_EQ(deal->further, 0u);
    EXPECT_EQ(deal->branchId, 0u);
    EXPECT_DOUBLE_EQ(deal->limitCapital, 0.0);
    EXPECT_TRUE(deal->routes.empty());
    EXPECT_EQ(GetDealCount(), 1);
}

TEST_F(DealRecords, RefusedAndShortPackagesChangeNothingStored)
{
    RecordingUserNotify notify;
    Process(FullPackage());
    // The full package has notified once already; from here on, a recorded id would mean a
    // rejected package got through.
    notified.clear();
    // No id bit: the message, nothing stored.
    Process(PacketWriter::Order(1031).U8(1).U16(0x0002).Str("NOID").Done());
    // Two entries announced, one sent.
    Process(PacketWriter::Order(1031).U8(1).U16(0x2003).U32(12).Str("CUT").U8(2).U8(0x01).Str("ARCA").Done());
    // A route name cut in the middle of its text.
    Process(PacketWriter::Order(1031).U8(1).U16(0x2001).U32(13).U8(1).U8(0x01).U16(9).Raw(std::string_view("AR")).Done());
    // Other kinds are ignored; a deletion without an id deletes nothing.
    Process(PacketWriter::Order(1031).U8(2).U32(12).Done());
    Process(PacketWriter::Order(1031).U8(3).Done());
    // Pending events are run before the texts are read, so that a message delivered through the
    // event loop is seen too.
    QCoreApplication::processEvents();
    // The missing id alone is reported; the cut packages are dropped silently.
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{"Wrong Deal Package!"}));
    EXPECT_TRUE(notified.empty());
    EXPECT_EQ(GetDealCount(), 1);
    // The cut package carried id 12 and the name "CUT". The old name and the three entries survive
    // only if a package is read to its end before anything is stored.
    EXPECT_STREQ(FindDeal(12)->name, "GOLD");
    EXPECT_EQ(FindDeal(12)->RouteCount(), 3);
}

// A deletion has no mask: the id follows the kind directly. Listeners get null instead of the
// deal, so they cannot tell from it which deal has gone.
TEST_F(DealRecords, KindThreeDeletesTheDealAndTellsTheWindowsWithNull)
{
    Process(FullPackage());
    Process(PacketWriter::Order(1031).U8(3).U32(12).Done());
    Process(PacketWriter::Order(1031).U8(3).U32(99).Done()); // unknown: nothing to delete, still told
    EXPECT_EQ(FindDeal(12), nullptr);
    EXPECT_EQ(notified, (std::vector<int>{12, -1, -1}));
}

// The bits for the id and for the 0x1000 field are set even in an empty deal, which gives 0x1001.
// Counts and money values are unset at -1, so a 0 is carried. Limit capital is unset at 0 and must
// exceed 0.0001 to be sent. Name and base commission add 0x0002 and 0x0100, making 0x1103.
TEST_F(DealRecords, TheWriteMaskCarriesOnlyWhatIsSet)
{
    struct Case
    {
        const char* what;
        // Lambdas without captures convert to this plain function pointer.
        void (*set)(itemDeal&);
        uint32_t mask;
    };
    const Case cases[] = {
        {"nothing set", [](itemDeal&) {}, 0x1001},
        {"name and base commission", [](itemDeal& d) { std::strcpy(d.name, "N"), d.baseComm = 1.0; }, 0x1103},
        {"default deal and counts",
         [](itemDeal& d) { d.defaultDeal = 2, d.limitShare = 0, d.chargeFrom = 0, d.chargeTo = 10; }, 0x128D},
        {"every money value",
         [](itemDeal& d) { d.ratePerShare = d.limitAdjust = d.marketAdjust = d.maxComm = 0.0; }, 0x1471},
        {"note, branch, entries", [](itemDeal& d) { std::strcpy(d.note, "x"), d.branchId = 3, d.AddRoute(Route("A"), false); },
         0x7801},
        {"limit capital at the threshold", [](itemDeal& d) { d.limitCapital = 0.0001; }, 0x1001},
        {"limit capital above it", [](itemDeal& d) { d.limitCapital = 0.0002; }, 0x9001},
    };
    for (const Case& c : cases) {
        itemDeal deal;
        deal.id = 5;
        c.set(deal);
        EXPECT_EQ(deal.WriteMask(), c.mask) << c.what;
    }
    itemDeal deal;
    deal.id = 5;
    std::strcpy(deal.name, "N");
    deal.baseComm = 1.0;
    // The U32(0) at the end is the 0x1000 field, written although it is zero.
    EXPECT_EQ(Written(deal), Hex(PacketWriter::Order(1031).U8(1).U16(0x1103).U32(5).Str("N").F64(1.0).U32(0).Done()));
}

// Two limits apply. The number of entries is checked against kMaxRoutes, and the finished size
// against the packet: 40 entries pass the first check but fail the second. Either refusal leaves a
// message for the user.
TEST_F(DealRecords, ADealThatDoesNotFitIntoOnePackageIsRefusedWithAMessage)
{
    RecordingUserNotify notify;
    itemDeal small;
    small.id = 8;
    for (int i = 0; i < itemDeal::kMaxRoutes; ++i)
        small.AddRoute(Route(("R" + std::to_string(i)).c_str()), true);
    EXPECT_NE(Written(small), "refused") << "55 bare entries fit";

    itemDeal many = small;
    // The 56th entry is one more than allowed, although its few bytes are not what stops it.
    many.AddRoute(Route("R55"), true);
    EXPECT_EQ(Written(many), "refused");

    // 40 entries with every fee set: 56 bytes each, more than one packet holds.
    itemDeal full;
    full.id = 9;
    for (int i = 0; i < 40; ++i) {
        itemDealRoute entry = Route(("ROUTE" + std::to_string(i)).c_str(), 1, 2);
        entry.perExecution = entry.perShareRemoving = entry.oddLot = 3;
        entry.enable = 1;
        full.AddRoute(entry, true);
    }
    EXPECT_EQ(Written(full), "refused");
    // Two messages for three writes: the deal with 55 entries was written without one.
    ASSERT_EQ(notify.Texts().size(), 2u);
    EXPECT_EQ(notify.Texts()[0], "Deal 8 has 56 route entries; one package carries at most 55. Nothing was sent.");
    EXPECT_EQ(notify.Texts()[1], "Deal 9 with its 40 route entries does not fit into one package. Nothing was sent.");
}

// AddRoute puts an entry at the front with false and at the end with true, so A, B and then C at
// the end give B, A, C. CopyFrom drops the target's old entries and adds the others at the front,
// which reverses them to C, A, B. Removing an unknown name does nothing.
TEST_F(DealRecords, RouteEntryListOperations)
{
    itemDeal deal;
    deal.AddRoute(Route("A"), false);
    deal.AddRoute(Route("B"), false);
    deal.AddRoute(Route("C"), true);
    EXPECT_EQ(RouteNames(deal), (std::vector<std::string>{"B", "A", "C"}));
    itemDeal copy;
    copy.AddRoute(Route("OLD"), false);
    copy.CopyFrom(deal);
    EXPECT_EQ(RouteNames(copy), (std::vector<std::string>{"C", "A", "B"}));
    copy.RemoveRoute("A");
    copy.RemoveRoute("NONE");
    EXPECT_EQ(RouteNames(copy), (std::vector<std::string>{"C", "B"}));
    EXPECT_EQ(copy.FindRoute("A"), nullptr);

    itemDealRoute entry = Route("X", 0.5);
    entry.enable = 1;
    entry.oddLot = 2.5;
    // Indexed by kind. Kinds 0 and 7 stand for no fee and read as -1, as unset ones do; kind 5
    // returns the enable value as a number.
    const double fees[] = {-1.0, 0.5, -1.0, -1.0, -1.0, 1.0, 2.5, -1.0};
    for (int kind = 0; kind <= 7; ++kind)
        EXPECT_DOUBLE_EQ(entry.GetFee(kind), fees[kind]) << "kind " << kind;
    // Blanks around the number are skipped, and the return value says whether the text was taken.
    EXPECT_EQ(entry.SetFeeText(3, " 0.0025 "), 1);
    EXPECT_DOUBLE_EQ(entry.perShareRemoving, 0.0025);
    EXPECT_EQ(entry.SetFeeText(5, "0"), 1);
    EXPECT_EQ(entry.enable, 0);
    // Kind 5 is a whole number, so a fraction is rejected and the 0 set before stays.
    EXPECT_EQ(entry.SetFeeText(5, "1.5"), 0);
    EXPECT_EQ(entry.SetFeeText(1, "abc"), 0);
    EXPECT_EQ(entry.SetFeeText(7, "1"), 0);
    EXPECT_DOUBLE_EQ(entry.perTicket, 0.5);
}

// A fee text is read whole, as a typed number is: no NaN, infinity, exponent, hex or
// trailing letters, so no such value can reach a deal package.
TEST(DealRouteFeeText, ReadsTheWholeTextAsATypedNumberOrLeavesTheValue)
{
    // A comma is accepted as a thousands separator, so "1,000.5" is read while "1,00" is not. For
    // kind 5 even "1.0" fails, and 99999999999 does not fit into 32 bits. "-1" is accepted and
    // equals the unset value, so typing it makes the fee inherited again.
    const struct
    {
        int kind;
        const char* text;
        bool taken;
        double value; // the fee after the text
    } cases[] = {
        {1, "nan", false, 0.5},        {1, "NaN", false, 0.5},        {1, "inf", false, 0.5},
        {1, "-infinity", false, 0.5},  {1, "1e3", false, 0.5},        {1, "12abc", false, 0.5},
        {1, "0x10", false, 0.5},       {1, "1,00", false, 0.5},       {1, "", false, 0.5},
        {1, "1,000.5", true, 1000.5},  {1, " -0.002 ", true, -0.002}, {1, "-1", true, -1},
        {6, "2.5", true, 2.5},         {5, "1", true, 1},             {5, "1.0", false, -1},
        {5, "1e0", false, -1},         {5, "99999999999", false, -1}, {5, "-1", true, -1},
    };
    for (const auto& c : cases) {
        itemDealRoute entry;
        // The starting value differs from unset, so a rejected text that reset the fee would show.
        // Kind 5 starts at -1.
        entry.perTicket = 0.5;
        EXPECT_EQ(entry.SetFeeText(c.kind, c.text), c.taken ? 1 : 0) << c.text;
        EXPECT_EQ(entry.GetFee(c.kind), c.value) << c.text;
    }
}

// The walk starts at the deal itself and takes each wanted value from the first deal that sets it.
// Deal 2 has its own base of 1.5 and gets the rate 0.004 from deal 1, hiding the 0.001 of deal 0.
// Values not asked for stay at -1. The result is 1 once all are found or deal 0 is reached, even
// if something is still unset there; a loop ends with 0.
TEST_F(DealRecords, ValuesAreInheritedAlongDefaultDealsForAtMostFiftyDeals)
{
    Store(0, 0, 0.001).maxComm = 9.0;
    Store(1, 0, 0.004);
    Store(2, 1).baseComm = 1.5;
    Store(3, 42);        // default missing: continues at deal 0
    Store(4, 4);         // names itself
    Store(5, 6);         // a loop of two
    Store(6, 5);
    struct Case
    {
        uint32_t deal;
        uint32_t wanted;
        int result;
        double rate, base, max;
    };
    const Case cases[] = {
        {2, itemDeal::kWantRate | itemDeal::kWantBaseComm, 1, 0.004, 1.5, -1.0},
        {2, itemDeal::kWantMaxComm, 1, -1.0, -1.0, 9.0},
        {3, itemDeal::kWantRate, 1, 0.001, -1.0, -1.0},
        {4, itemDeal::kWantRate, 0, -1.0, -1.0, -1.0},
        {5, itemDeal::kWantBaseComm, 0, -1.0, -1.0, -1.0},
        {2, 0, 1, -1.0, -1.0, -1.0},
        {0, itemDeal::kWantBaseComm, 1, -1.0, -1.0, -1.0}, // deal 0 ends the walk with what it has
    };
    for (const Case& c : cases) {
        itemDeal out;
        EXPECT_EQ(ResolveInherited(*FindDeal(c.deal), c.wanted, out), c.result) << "deal " << c.deal;
        EXPECT_DOUBLE_EQ(out.ratePerShare, c.rate) << "deal " << c.deal;
        EXPECT_DOUBLE_EQ(out.baseComm, c.base) << "deal " << c.deal;
        EXPECT_DOUBLE_EQ(out.maxComm, c.max) << "deal " << c.deal;
    }
    // Without deal 0 a missing default ends the walk with 0, keeping what was found.
    DeleteDeal(0);
    itemDeal out;
    EXPECT_EQ(ResolveInherited(*FindDeal(3), itemDeal::kWantRate | itemDeal::kWantChargeTo, out), 0);
    // Both values are found in deals 2 and 1, so the walk is complete before it needs the deleted
    // deal 0.
    EXPECT_EQ(ResolveInherited(*FindDeal(2), itemDeal::kWantRate | itemDeal::kWantBaseComm, out), 1);
}

// The search goes on past an entry that lacks a fee: deal 1 has an ARCA entry but no adding fee,
// so that comes from deal 0. A result of 1 does not promise that every wanted fee is set; the
// removing fee is still -1 here.
TEST_F(DealRecords, RouteFeesAreInheritedFeeByFee)
{
    Store(0, 0).AddRoute(Route("ARCA", 0.1, 0.002), false);
    itemDealRoute mid = Route("ARCA");
    mid.perExecution = 0.05;
    Store(1, 0).AddRoute(mid, false);
    Store(2, 1).AddRoute(Route("ARCA", 0.3), false);
    Store(3, 3);

    itemDealRoute out;
    EXPECT_EQ(ResolveRouteInherited(*FindDeal(2), 0x0F, "ARCA", out), 1);
    EXPECT_DOUBLE_EQ(out.perTicket, 0.3);
    EXPECT_DOUBLE_EQ(out.perExecution, 0.05);
    EXPECT_DOUBLE_EQ(out.perShareAdding, 0.002);
    EXPECT_DOUBLE_EQ(out.perShareRemoving, -1.0) << "set by no deal";
    itemDealRoute none;
    // Deal 3 names itself as default and has no entry, so the walk ends without reaching deal 0.
    EXPECT_EQ(ResolveRouteInherited(*FindDeal(3), 0x01, "ARCA", none), 0);

    // For display: the default deals only, never the deal itself.
    EXPECT_DOUBLE_EQ(GetInheritedRouteFee(*FindDeal(2), "ARCA", itemDealRoute::kPerTicket), 0.1);
    // Deal 1 is the direct default of deal 2 and already has this fee. For the ticket fee above,
    // its entry is unset and deal 0 answers with 0.1, not the deal's own 0.3.
    EXPECT_DOUBLE_EQ(GetInheritedRouteFee(*FindDeal(2), "ARCA", itemDealRoute::kPerExecution), 0.05);
    EXPECT_DOUBLE_EQ(GetInheritedRouteFee(*FindDeal(2), "ARCA", itemDealRoute::kOddLot), -1.0);
    EXPECT_DOUBLE_EQ(GetInheritedRouteFee(*FindDeal(2), "ISLD", itemDealRoute::kPerTicket), -1.0);
    EXPECT_DOUBLE_EQ(GetInheritedRouteFee(*FindDeal(3), "ARCA", itemDealRoute::kPerTicket), -1.0);
}

// One count for every lookup: a deal reaches what a default deal 50 steps up sets, and
// nothing 51 steps up; the commission's fee, the resolved values and the grid's grey
// inherited values agree.
TEST_F(DealRecords, EveryLookupReachesFiftyStepsUpTheChainAndNoFurther)
{
    // 1000 -> 1001 -> ... -> 1051; only 1051 sets the HQX fee and a base commission.
    for (uint32_t id = 1000; id < 1051; ++id)
        Store(id, id + 1);
    // The end of the chain. From 1001 it is 50 steps away, from 1000 it is 51, so a limit off by
    // one in either direction fails one of these two cases.
    itemDeal& top = Store(1051, 0);
    top.AddRoute(Route("HQX", 4.0), false);
    top.baseComm = 2.5;
    struct Case
    {
        uint32_t deal;
        int result;
        double fee;
    };
    const Case cases[] = {
        {1051, 1, 4.0}, // the deal itself
        {1050, 1, 4.0}, // one step up
        {1001, 1, 4.0}, // 50 steps up
        {1000, 0, -1.0}, // 51 steps up
    };
    for (const Case& c : cases) {
        const itemDeal& deal = *FindDeal(c.deal);
        itemDealRoute route;
        EXPECT_EQ(ResolveRouteInherited(deal, itemDeal::kWantPerTicket, "HQX", route), c.result) << c.deal;
        EXPECT_DOUBLE_EQ(route.perTicket, c.fee) << c.deal;
        itemDeal values;
        EXPECT_EQ(ResolveInherited(deal, itemDeal::kWantBaseComm, values), c.result) << c.deal;
        // The base commission sits in the same deal as the fee, so the fee column also tells
        // whether it can be reached.
        EXPECT_DOUBLE_EQ(values.baseComm, c.fee == -1.0 ? -1.0 : 2.5) << c.deal;
        // GetInheritedRouteFee leaves out the deal itself. For 1051 it would look at deal 0, which
        // is not stored, and could not return the 4.0.
        if (c.deal != 1051) {
            EXPECT_DOUBLE_EQ(GetInheritedRouteFee(deal, "HQX", itemDealRoute::kPerTicket), c.fee) << c.deal;
        }
    }
}

// The tiers have no storage of their own: SetTiers lays their words over the first form's fields,
// so after it a field such as limitShare must not be read as a count. The words have to travel bit
// for bit, which is why the floats are compared exactly.
TEST_F(DealRecords, TheTieredReadingSharesTheScheduleBytesOnTheWire)
{
    itemDeal deal;
    deal.id = 7;
    DealTiers tiers;
    tiers.equityBase = 1.0f;
    tiers.shareRate[0] = 0.02f;
    tiers.shareRange[0] = 100;
    tiers.shareRange[2] = 1000;
    tiers.futuresBase = 4.0f;
    deal.SetTiers(tiers);
    // 0x3F800000 is the IEEE 754 single-precision pattern of 1.0.
    EXPECT_EQ(deal.limitShare, 0x3F800000) << "the equity base's bits";
    const DealTiers back = deal.GetTiers();
    EXPECT_EQ(back.equityBase, 1.0f);
    EXPECT_EQ(back.shareRate[0], 0.02f);
    EXPECT_EQ(back.shareRange[0], 100);
    EXPECT_EQ(back.shareRange[2], 1000);
    EXPECT_EQ(back.futuresBase, 4.0f);

    // Read from the wire: the same words give the same tiers.
    uint8_t buffer[CPkgBuff::kMaxPacket];
    CPkgBuff writer;
    writer.Init(buffer, 0);
    writer.PutShort(1031);
    ASSERT_EQ(deal.Write(writer), 1);
    const uint8_t* packet = writer.Finish();
    ASSERT_NE(packet, nullptr);
    // The deal written is a local one. With the store emptied, the deal found below can only come
    // from the packet.
    DeleteAllDeals();
    Process(Bytes(packet, packet + writer.GetLength()));
    ASSERT_NE(FindDeal(7), nullptr);
    EXPECT_EQ(FindDeal(7)->GetTiers().shareRate[0], 0.02f);
    EXPECT_EQ(FindDeal(7)->GetTiers().futuresBase, 4.0f);
}

// Commit, request and delete against the test order server's deals.
class DealRequests : public LoggedOnOrderServer
{
protected:
    // The deals go before the base class takes the connection down.
    void TearDown() override
    {
        DeleteAllDeals();
        LoggedOnOrderServer::TearDown();
    }

    // The desk answers through the peer of the base class's order member, which is already
    // constructed when this member is initialised.
    testserver::DealDesk desk{order.Peer(), {}, [this](const testpeer::Bytes& packet) { order.Peer().Send(packet); },
                              [](uint32_t) { return true; }};
};

// Sending does not store anything locally; the deal appears when the server's answer arrives, and
// a deletion likewise takes effect through the answer. Hence each step first compares the bytes
// sent and then waits for the store to change.
TEST_F(DealRequests, ACommittedDealComesBackFromTheServerAndCanBeRequestedAndDeleted)
{
    itemDeal deal;
    deal.id = 21;
    std::strcpy(deal.name, "NEW");
    deal.baseComm = 1.0;
    deal.AddRoute(Route("ARCA", 0.25), false);
    EXPECT_EQ(Sent([&] { return SendDeal(deal); }),
              Hex(PacketWriter::Order(1031).U8(1).U16(0x3103).U32(21).Str("NEW").F64(1.0).U32(0).U8(1)
                      .U8(0x03).Str("ARCA").F64(0.25).Done()));
    ASSERT_TRUE(WaitUntil([] { return FindDeal(21) != nullptr; }));
    EXPECT_DOUBLE_EQ(FindDeal(21)->FindRoute("ARCA")->perTicket, 0.25);

    // Emptying the local store makes the wait below meaningful: deal 21 can return only through
    // the answer to the request, here made with id 0.
    DeleteAllDeals();
    EXPECT_EQ(Sent([] { return RequestDeals(0); }), Hex(PacketWriter::Order(1031).U8(2).U32(0).Done()));
    ASSERT_TRUE(WaitUntil([] { return FindDeal(21) != nullptr; }));
    EXPECT_STREQ(FindDeal(21)->name, "NEW");

    EXPECT_EQ(Sent([] { return SendDealDelete(21); }), Hex(PacketWriter::Order(1031).U8(3).U32(21).Done()));
    ASSERT_TRUE(WaitUntil([] { return FindDeal(21) == nullptr; }));
    // The server's own copy is gone too, not just the local one.
    EXPECT_EQ(desk.Count(), 0);

    // Once disconnected, all three calls return 0, even for a deal that was accepted before.
    g_OrderServer.Disconnect();
    EXPECT_EQ(RequestDeals(0), 0) << "nothing is built while not logged on";
    EXPECT_EQ(SendDeal(deal), 0);
    EXPECT_EQ(SendDealDelete(21), 0);
}

// The demo firm's deals as the test order server holds them from the start.
class DemoDeals : public LoggedOnOrderServer
{
protected:
    // Clears the received deals so that later tests do not inherit from them.
    void TearDown() override
    {
        DeleteAllDeals();
        LoggedOnOrderServer::TearDown();
    }
};

TEST_F(DemoDeals, TheSeedsDealsAreAnsweredAndTakeWhatTheyLeaveUnsetFromTheirDefault)
{
    ASSERT_EQ(RequestDeals(0), 1);
    // The request is made directly here, not through Sent, so the pending output is pushed out by
    // hand before waiting.
    g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
    // The deals arrive one by one; the checks need all three, since deal 2 takes values from deal
    // 1.
    ASSERT_TRUE(WaitUntil([] { return FindDeal(1) && FindDeal(2) && FindDeal(3); }));
    EXPECT_STREQ(FindDeal(1)->name, "Standard");
    EXPECT_EQ(FindDeal(2)->defaultDeal, 1u);
    itemDeal values;
    // A result of 1 alone would not prove that the values were found, because reaching deal 0
    // gives 1 as well, so each value is checked.
    EXPECT_EQ(ResolveInherited(*FindDeal(2), itemDeal::kWantRate | itemDeal::kWantBaseComm | itemDeal::kWantMaxComm,
                               values),
              1);
    EXPECT_DOUBLE_EQ(values.ratePerShare, 0.003);
    EXPECT_DOUBLE_EQ(values.baseComm, 1.0);
    EXPECT_DOUBLE_EQ(values.maxComm, 25.0);
    itemDealRoute fees;
    // The enable value is resolved along the default deals in the same way as the fees.
    EXPECT_EQ(ResolveRouteInherited(*FindDeal(2), itemDeal::kWantPerTicket | itemDeal::kWantPerShareRemoving |
                                                      itemDeal::kWantEnable,
                                    "INET", fees),
              1);
    EXPECT_DOUBLE_EQ(fees.perTicket, 0.10);
    EXPECT_DOUBLE_EQ(fees.perShareRemoving, 0.0025);
    EXPECT_EQ(fees.enable, 1);
}

} // namespace
