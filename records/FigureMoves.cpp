/*
 * Collects, for each open reader, which symbols, positions and accounts changed, so that a refresh
 * can be limited to them. Readers register on construction and leave on destruction; the static
 * feeds add keys to each one's sets. Take turns those keys into stored positions and their
 * accounts, then empties the sets, so a change is reported once to each reader.
 */
#include "records/FigureMoves.h"

#include "core/time/TimeHelper.h"
#include "net/order/CSocketOrderServer.h"
#include "records/itemAccount.h"
#include "records/itemPosition.h"

#include <algorithm>

namespace {

// The open readers, in the order they opened.
std::vector<FigureMoves*>& Readers()
{
    // Built on first use, so a reader constructed during static initialisation finds the list
    // ready.
    static std::vector<FigureMoves*> readers;
    return readers;
}

} // namespace

size_t FigureMoves::PairHash::operator()(const std::pair<uint32_t, std::string>& key) const noexcept
{
    return std::hash<std::string>()(key.second) ^ (static_cast<size_t>(key.first) * 0x9E3779B97F4A7C15ull);
}

FigureMoves::FigureMoves()
{
    Readers().push_back(this);
}

FigureMoves::~FigureMoves()
{
    std::erase(Readers(), this);
}

void FigureMoves::Forget()
{
    // The leverage map stays, since later account changes are compared with it.
    m_all = false;
    m_symbols.clear();
    m_positions.clear();
    m_accountPositions.clear();
    m_accounts.clear();
}

FigureMoves::Taken FigureMoves::Take()
{
    Taken taken;
    const int downloadComplete = g_OrderServer.IsDownloadComplete() ? 1 : 0;
    const int marketOpen = TimeHelper::GetInstance().IsMarketOpen();
    // Evaluated apart from the market test, so both remembered states are updated even when both
    // change at once. Their initial -1 differs from the 0 or 1 of the download state.
    const bool downloadMoved = std::exchange(m_downloadComplete, downloadComplete) != downloadComplete;
    if (std::exchange(m_marketOpen, marketOpen) != marketOpen || downloadMoved)
        m_all = true;
    if (m_all) {
        Forget();
        // Everything is recomputed now, so the current leverages become the new baseline.
        m_leverage.clear();
        ForEachAccount([this](itemAccount& account) { m_leverage.emplace(account.Id(), account.GetLeverage()); });
        taken.all = true;
        return taken;
    }
    std::unordered_set<itemPosition*> positions;
    std::unordered_set<uint32_t> accounts(m_accounts.begin(), m_accounts.end());
    const auto add = [&](itemPosition& position) {
        // A position reached by symbol, pair and account is listed once, and its account joins the
        // totals.
        if (positions.insert(&position).second)
            accounts.insert(position.accid);
    };
    for (const std::string& symbol : m_symbols)
        ForEachPositionOfSymbol(symbol, add);
    for (const auto& [accid, symbol] : m_positions) {
        // The pair carries no type, so each of the types 1 to 3 is looked up.
        for (uint8_t type = 1; type <= 3; ++type) {
            if (itemPosition* position = FindPosition(accid, symbol, type))
                add(*position);
        }
    }
    for (const uint32_t accid : m_accountPositions)
        ForEachPositionOf(accid, add);
    Forget();
    taken.positions.assign(positions.begin(), positions.end());
    taken.accounts.assign(accounts.begin(), accounts.end());
    std::sort(taken.accounts.begin(), taken.accounts.end());
    return taken;
}

void FigureMoves::QuoteMoved(std::string_view symbol)
{
    for (FigureMoves* reader : Readers()) {
        if (!reader->m_all && reader->m_symbols.find(symbol) == reader->m_symbols.end())
            reader->m_symbols.emplace(symbol);
    }
}

void FigureMoves::PositionMoved(uint32_t accid, std::string_view symbol)
{
    for (FigureMoves* reader : Readers()) {
        // A reader already due for everything needs no keys; Take would discard them.
        if (!reader->m_all)
            reader->m_positions.emplace(accid, std::string(symbol));
    }
}

void FigureMoves::AccountMoved(const itemAccount& account, bool record)
{
    const uint32_t id = account.Id();
    const double leverage = account.GetLeverage();
    for (FigureMoves* reader : Readers()) {
        if (reader->m_all)
            continue;
        reader->m_accounts.insert(id);
        // A position's value goes with its account's leverage.
        const auto [known, added] = reader->m_leverage.try_emplace(id, leverage);
        // An equity change alone moves only the account's totals; its positions follow when the
        // record changed, the account is new to this reader or the leverage differs.
        if (record || added || known->second != leverage) {
            known->second = leverage;
            reader->m_accountPositions.insert(id);
        }
    }
}

void FigureMoves::EverythingMoved()
{
    for (FigureMoves* reader : Readers())
        reader->m_all = true;
}
