#pragma once

#include <cstdint>
#include <string>
#include <vector>

class OptInfo;

// One instance of an option strategy: its legs with their strikes, sides and
// quantities, and the figures computed from the legs' quotes.
struct OptStratObj
{
    std::vector<const OptInfo*> legs;
    std::vector<double> strikes; // price units
    std::vector<std::string> sides; // "Long" / "Short"
    std::vector<int32_t> quantities;
    double netDebit = 0;
    double netCredit = 0; // the second net price: bids bought, asks sold
    double spare1 = 0;
    double spare2 = 0;
    double maxProfit = 0;
    double maxLoss = 0;
    std::vector<double> breakEvens;
    std::string description;
};

// The display's order: by first strike.
bool OptStratObjLess(const OptStratObj* a, const OptStratObj* b);
