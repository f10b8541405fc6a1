/*
 * Ties check boxes to bits in two tables, one for the trader's flag word and one for the agreement
 * bits of the extension.
 */
#pragma once

#include <cstdint>

// The trader form's flag check boxes: control id, caption and flag-word bit.
struct TraderFlagBox
{
    int id;
    const char* caption;
    // A bit position, not a mask: 6 stands for 1u << 6, which is 64.
    int bit;
};

namespace traderbox {
inline constexpr int kSuperControl = 1483, kRegional = 1113, kExchAgreements = 1319, kFutures = 1317,
                     kOptions = 1080, kNews = 1318, kProfessional = 1321, kMgrViewOnly = 1391, kResearch = 1566;
} // namespace traderbox

// Bits 27 and 28 are also read by RestrictionLetters for the list's letters, so a change of
// position must be made in both places. Bits 0 and 1 have no box, as they hold the status that
// TraderFilter tests.
inline constexpr TraderFlagBox kTraderFlagBoxes[] = {
    {traderbox::kSuperControl, "Super Control", 6},
    {traderbox::kRegional, "Regional", 8},
    {traderbox::kExchAgreements, "Exch Agreements", 9},
    {1320, "MM Route", 10},
    {traderbox::kFutures, "Futures", 11},
    {traderbox::kOptions, "Options", 12},
    {traderbox::kNews, "News", 13},
    {traderbox::kProfessional, "Professional", 14},
    {1114, "Check Shrt lst", 16},
    {1082, "Check Pos#", 17},
    {1083, "Check BuyPwr", 18},
    {traderbox::kMgrViewOnly, "Mgr View Only", 19},
    {traderbox::kResearch, "Not in Use", 25},
    {1567, "Disable Pre M", 27},
    {1322, "Disable Post M", 28},
    {1324, "Indices", 29},
    {1323, "Web Logined", 31},
};

// The extension's agreement bits, shown read-only.
inline constexpr TraderFlagBox kAgreementBoxes[] = {
    {2132, "Nasdaq", 0}, {2133, "OPRA", 1}, {2130, "Dow Jones", 2}, {2131, "NYSE American", 3}};
