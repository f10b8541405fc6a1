/*
 * Stores the positions of all accounts and computes the profit and loss and loss-limit checks of a
 * single one. A received record goes from ReadPosition to UpdatePosition, which merges it into the
 * stored position or inserts a new one, then reports the move, notifies listeners and hands it to
 * the chart. The main map is keyed by account, and two further indexes, by whole key and by
 * symbol, hold pointers to its records. The three must therefore be filled and emptied together.
 * Imported positions are only sent to the server, not stored here.
 */
#include "records/itemPosition.h"

#include "core/ClientConfig.h"
#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "records/FigureMoves.h"
#include "records/OrderRequest.h"
#include "records/RecordMap.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"

#include <QString>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

RecordMap<itemPosition>& Positions()
{
    static RecordMap<itemPosition> map(32768);
    return map;
}

// A position's whole key: account, type and symbol, the symbol zero-filled, so that
// making one allocates nothing. A symbol longer than a position holds has no key.
struct PositionKey
{
    uint32_t accid = 0;
    uint8_t type = 0;
    char symbol[sizeof itemPosition::secsym + 1] = {};

    // Compares the whole symbol array, including the bytes after the text, so equal symbols match
    // only because the tail is zero.
    bool operator==(const PositionKey&) const = default;
};

struct PositionKeyHash
{
    size_t operator()(const PositionKey& key) const
    {
        const std::string_view symbol(key.symbol);
        // The account is widened before the shift so that its top bits survive, and the type fills
        // the freed low byte: account 5, type 2 gives 5 * 256 + 2 = 1282. The shift by 29 in the
        // return then brings high bits of the product down into the low ones.
        const uint64_t mixed = (uint64_t{key.accid} << 8 | key.type) * 0x9E3779B97F4A7C15u;
        return std::hash<std::string_view>()(symbol) ^ mixed ^ mixed >> 29;
    }
};

std::optional<PositionKey> KeyOf(uint32_t accid, uint8_t type, std::string_view symbol)
{
    PositionKey key;
    // At least one zero must remain as terminator for the hash, which reads the array as a C
    // string: 26 characters fit, 27 do not.
    if (symbol.size() >= sizeof key.symbol)
        return std::nullopt;
    key.accid = accid;
    key.type = type;
    std::memcpy(key.symbol, symbol.data(), symbol.size());
    return key;
}

// The stored positions by their whole key. All positions of an account share one chain
// of the map, so a firm account holding thousands of symbols would otherwise make every
// lookup walk all of them.
std::unordered_map<PositionKey, itemPosition*, PositionKeyHash>& PositionsByKey()
{
    // Does not own the records. An entry is usable only as long as its position stays in
    // Positions().
    static std::unordered_map<PositionKey, itemPosition*, PositionKeyHash> index;
    return index;
}

// The stored positions of each symbol.
struct SymbolHash
{
    using is_transparent = void;
    // A string and a string_view of equal text hash alike. With is_transparent and std::equal_to<>
    // this lets find take a string_view without building a string.
    size_t operator()(std::string_view symbol) const noexcept { return std::hash<std::string_view>()(symbol); }
};
std::unordered_map<std::string, std::vector<itemPosition*>, SymbolHash, std::equal_to<>>& PositionsBySymbol()
{
    static std::unordered_map<std::string, std::vector<itemPosition*>, SymbolHash, std::equal_to<>> index;
    return index;
}

} // namespace

const RecordLayout<itemPosition>& itemPosition::Layout()
{
    using P = itemPosition;
    // localFlags and unrealized have no bit here, so Copy, Compare, Read and SendUpdate leave them
    // out.
    static const RecordLayout<itemPosition> layout(
        MaskWidth::Bits16,
        {Field(kBitAccount, &P::accid), Field(kBitSymbol, &P::secsym), Field(kBitType, &P::type),
         Field(kBitBranch, &P::brid), Field(kBitInitShares, &P::initShares), Field(kBitInitPrice, &P::initPrice),
         Field(kBitShares, &P::shares), Field(kBitAvgCost, &P::avgCost), Field(kBitServerPnL, &P::serverPnL),
         Field(kBitRealized, &P::realized), Field(kBitCreate, &P::createTime), Field(kBitModify, &P::modifyTime),
         Field(kBitExtra, &P::extraWord)});
    return layout;
}

int itemPosition::LoadFromList()
{
    constexpr uint32_t kListBits = 0xFF0;
    const itemPosition* stored = FindPosition(accid, TextOf(secsym), type);
    // With nothing stored, a default record is the source, which sets the listed values to 0. The
    // branch and extraWord lie outside the mask and keep their values in both cases.
    Copy(stored ? *stored : itemPosition(), kListBits);
    return stored ? 1 : 0;
}

int itemPosition::SendUpdate(uint32_t mask) const
{
    return SendOrderRequestAnyState(1102, [&](CPkgBuff& b) {
        b.PutByte(2);
        // Even a mask of 0 goes out as 0xF, so the receiver can tell which position is meant.
        Layout().Write(b, *this, (mask | kKeyBits) & 0xFFFF);
    });
}

void itemPosition::Notify(uint32_t mask)
{
    // Positions that arrive during the download are stored all the same; only the announcement is
    // left out.
    if (g_OrderServer.IsDownloadComplete())
        PositionChanged()(*this, mask);
}

const char* itemPosition::GetTypeText() const
{
    switch (type) {
    case kCash:
        return "Cash";
    case kMargin:
        return "Margin";
    case kShortType:
        return "Short";
    default:
        return "Error";
    }
}

void itemPosition::CalcEquityPnL(const Quote& q, bool closedRule, double& unrealizedOut, double& basisOut)
{
    // The side comes from the type, not from the sign of the shares: the short formulas turn the
    // price difference round and so expect a positive count.
    const double s = shares;
    double u = 0, basis = 0;
    if (!IsLong() && !IsShortPosition()) {
        u = basis = 0;
    } else if (closedRule) {
        // The last price serves both sides and both results, and the switches are not consulted:
        // long 100 at 10 with a last of 10.50 gives 50 twice.
        u = basis = IsLong() ? (q.last - avgCost) * s : (avgCost - q.last) * s;
    } else {
        const PnLSwitches sw = PnLSwitches::FromConfig();
        // The price at which the position could be closed: a long sells at the bid, a short buys
        // back at the ask.
        const double mark = IsLong() ? q.bid : q.ask;
        double reference = avgCost;
        double price = mark;
        // Takes one switch of each pair; otherwise the basis falls back to average cost against
        // bid or ask. avgPx beats yClosePx and picks initPrice, not avgCost; l1AskBidPx beats
        // lastPx.
        if ((sw.avgPx || sw.yClosePx) && (sw.l1AskBidPx || sw.lastPx)) {
            reference = sw.avgPx ? initPrice : q.prevClose;
            price = sw.l1AskBidPx ? mark : q.last;
        }
        // A short position gains when the price falls below its basis, so its basis P&L
        // is (basis - price) x S. The short rows of the switch table as first written
        // take the long form, (ask - init price) x S, and their own example reads +50
        // for a short of 100 with an init price of 10.50 and the ask at 11; that short
        // has lost 50 (buying back costs 11 a share, it was sold at 10.50), and -50 is
        // what it shows here.
        basis = IsLong() ? (price - reference) * s : (reference - price) * s;
        // Here lastPx alone decides, so the two results can use different prices. Long 100,
        // avgCost 10, initPrice 10.20, bid 10.50, last 10.60, with avgPx, l1AskBidPx and lastPx
        // on: basis (10.50 - 10.20) * 100 = 30, unrealized (10.60 - 10) * 100 = 60.
        const double unrealizedMark = sw.lastPx ? q.last : mark;
        u = IsLong() ? (unrealizedMark - avgCost) * s : (avgCost - unrealizedMark) * s;
    }
    unrealized = u;
    unrealizedOut = u;
    basisOut = basis;
}

void itemPosition::CheckLossLimits(double shortLimit, double longLimit, double price, bool& shortHit,
                                   bool& longHit) const
{
    shortHit = longHit = false;
    // Without a cost there is no percentage, and the divisions below would be by zero.
    if (avgCost == 0)
        return;
    // A limit of 0 switches the check off, and a loss equal to the limit does not count. Cost 20
    // and price 17 is a loss of 15 percent, which passes a limit of 10.
    if (IsLong() && longLimit != 0 && (avgCost - price) / avgCost * 100 > longLimit)
        longHit = true;
    if (IsShortPosition() && shortLimit != 0 && (price - avgCost) / avgCost * 100 > shortLimit)
        shortHit = true;
}

PnLSwitches PnLSwitches::FromConfig()
{
    const ClientConfig& config = GetClientConfig();
    // Filled by position, so the order here must match the member order of PnLSwitches.
    return {config.pnlUseAvgPx != 0, config.pnlUseYClosePx != 0, config.pnlUseL1AskBidPx != 0,
            config.pnlUseLastPx != 0};
}

// The match is exact, including case. Check for 0 before a lookup, because FindPosition takes 0 as
// any type.
int ParsePositionType(std::string_view text)
{
    if (text == "Cash")
        return 1;
    if (text == "Margin")
        return 2;
    return text == "Short" ? 3 : 0;
}

itemPosition* FindPosition(uint32_t accid, std::string_view symbol, uint8_t type)
{
    if (type != 0) {
        const std::optional<PositionKey> key = KeyOf(accid, type, symbol);
        if (!key)
            return nullptr;
        const auto it = PositionsByKey().find(*key);
        return it == PositionsByKey().end() ? nullptr : it->second;
    }
    // The key index needs a type, so a search over all types walks the account's chain instead.
    return Positions().FindIf(static_cast<int32_t>(accid), [&](const itemPosition& p) {
        return (type == 0 || p.type == type) && TextOf(p.secsym) == symbol;
    });
}

itemPosition* UpdatePosition(const itemPosition& received, uint32_t mask)
{
    itemPosition* stored = FindPosition(received.accid, TextOf(received.secsym), received.type);
    if (stored) {
        stored->Copy(received, mask);
        // Copy does not touch local flags, so the mark has to be removed by hand; any update of
        // the position does so.
        stored->localFlags &= ~itemPosition::kFlatOutSent;
    } else {
        itemPosition fresh;
        // The key bits are forced because the position is indexed by these fields, even when the
        // received mask lacks them.
        fresh.Copy(received, mask | itemPosition::kKeyBits);
        stored = Positions().Insert(static_cast<int32_t>(received.accid), fresh);
        if (stored) {
            if (const std::optional<PositionKey> key = KeyOf(stored->accid, stored->type, TextOf(stored->secsym)))
                PositionsByKey().emplace(*key, stored);
            PositionsBySymbol()[std::string(TextOf(stored->secsym))].push_back(stored);
        }
    }
    if (stored) {
        // Reported for every stored update, also during the download, when Notify stays silent.
        FigureMoves::PositionMoved(stored->accid, TextOf(stored->secsym));
        stored->Notify(mask);
        stored->SendToChart();
    }
    return stored;
}

int ImportPosition(std::string_view accountName, std::string_view symbol, int type, int32_t shares, double price)
{
    const itemAccount* account = FindAccountByName(accountName);
    if (!account || type < 1 || type > 3)
        return 0;
    const std::string upper =
        QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size())).trimmed().toUpper().toStdString();
    itemPosition built;
    built.accid = account->main.id;
    built.brid = account->main.branchId;
    CopyText(built.secsym, upper);
    built.type = static_cast<uint8_t>(type);
    // The type carries the side, so a short given as -100 is sent as 100.
    built.initShares = shares < 0 ? -shares : shares;
    built.initPrice = price;
    // Looks up the symbol as the record holds it after CopyText, the same form stored positions
    // are compared in.
    const itemPosition* stored = FindPosition(built.accid, TextOf(built.secsym), built.type);
    return built.SendUpdate(stored ? built.Compare(*stored) : 0xFF);
}

int DeleteAllPositions()
{
    // Both indexes are emptied before the records go, so that they never point at deleted
    // positions. Listeners of PositionChanged are not told.
    PositionsByKey().clear();
    PositionsBySymbol().clear();
    FigureMoves::EverythingMoved();
    return Positions().DeleteAll();
}

int GetPositionCount()
{
    return Positions().GetCount();
}

void ForEachPosition(const std::function<void(itemPosition&)>& f)
{
    Positions().ForEach(f);
}

void ForEachPositionOfSymbol(std::string_view symbol, const std::function<void(itemPosition&)>& f)
{
    const auto it = PositionsBySymbol().find(symbol);
    if (it == PositionsBySymbol().end())
        return;
    // The callback must not store a new position in this symbol or delete all positions: either
    // changes the vector being walked and invalidates the loop's iterators.
    for (itemPosition* position : it->second)
        f(*position);
}

void ForEachPositionOf(uint32_t accid, const std::function<void(itemPosition&)>& f)
{
    Positions().ForEachOf(static_cast<int32_t>(accid), f);
}

Notifier<const itemPosition&, uint32_t>& PositionChanged()
{
    static Notifier<const itemPosition&, uint32_t> notifier;
    return notifier;
}

int ReadPosition(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    itemPosition received;
    const uint32_t mask = received.Read(reader);
    if (reader.Failed()) {
        g_OrderServer.DropPacket(packet, "position record cut short");
        return 1;
    }
    if (received.accid == 0) // a position without its account could never be found again
        return 1;
    UpdatePosition(received, mask);
    return 1;
}
