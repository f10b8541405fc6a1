#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

struct itemAccount;
struct itemPosition;

// What moved, since its reader last took it, of the records that position and account
// figures are computed from: the symbols whose quote or security record changed, the
// (account, symbol) pairs whose position, trades or tickets changed, the accounts whose
// record or equity changed. The record stores feed every open reader as they store; a
// screen's refresh tick takes what moved and recomputes only the figures it touches.
// Everything counts as moved at first, when links, whole stores or the download state
// change, when the market opens or closes, and when the reader says so.
class FigureMoves
{
public:
    struct Taken
    {
        // Every figure is to be computed again; the lists are then empty.
        bool all = false;
        // The stored positions whose figures may have moved, each once.
        std::vector<itemPosition*> positions;
        // The accounts whose totals may have moved (those of `positions` among them), each once.
        std::vector<uint32_t> accounts;
    };

    FigureMoves();
    ~FigureMoves();
    FigureMoves(const FigureMoves&) = delete;
    FigureMoves& operator=(const FigureMoves&) = delete;

    // What moved since the last call, forgotten here.
    Taken Take();
    // The next Take answers everything.
    void MarkAll() { m_all = true; }

    // --- the feeds of the record stores (every open reader hears them) ---
    // A quote of the symbol (an option's with its leading '+', as positions hold it).
    static void QuoteMoved(std::string_view symbol);
    // A position, trade or ticket of the account in the symbol.
    static void PositionMoved(uint32_t accid, std::string_view symbol);
    // The account's record (`record`) or its equity.
    static void AccountMoved(const itemAccount& account, bool record);
    static void EverythingMoved();

private:
    struct PairHash
    {
        size_t operator()(const std::pair<uint32_t, std::string>& key) const noexcept;
    };
    struct SymbolHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view symbol) const noexcept { return std::hash<std::string_view>()(symbol); }
    };
    using Symbols = std::unordered_set<std::string, SymbolHash, std::equal_to<>>;

    void Forget();

    bool m_all = true;
    int m_downloadComplete = -1;
    int m_marketOpen = -1;
    Symbols m_symbols;
    std::unordered_set<std::pair<uint32_t, std::string>, PairHash> m_positions;
    // Accounts whose every position moves (their record, or the leverage of their equity).
    std::unordered_set<uint32_t> m_accountPositions;
    std::unordered_set<uint32_t> m_accounts;
    // The leverage of each account as the figures were last computed with it.
    std::unordered_map<uint32_t, double> m_leverage;
};
