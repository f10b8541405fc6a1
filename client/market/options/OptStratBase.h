#pragma once

#include "client/market/options/OptStratObj.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A calculator of one option strategy: for one underlying it walks the strikes listed
// per expiry (the strike table built for that underlying), builds every instance whose
// legs all exist as option records and keeps the instances per expiry. The results
// point at the shared option records.
class OptStratBase
{
public:
    using Results = std::vector<std::unique_ptr<OptStratObj>>;

    virtual ~OptStratBase();
    OptStratBase(const OptStratBase&) = delete;
    OptStratBase& operator=(const OptStratBase&) = delete;

    // Builds the instances of every expiry of the strike table, in its order. Returns 0.
    int Build();
    // Computes a result's figures again from its legs' present quotes; nothing for null.
    virtual void Recalc(OptStratObj* result) = 0;
    // Deletes every result.
    void Clear();

    void SetWidth(double width) { m_width = width; }
    double Width() const { return m_width; }
    void SetCount(int count) { m_count = count; }
    int Count() const { return m_count; }
    void SetSymbol(const std::string& symbol) { m_symbol = symbol.substr(0, kSymbolMax); }
    const std::string& Symbol() const { return m_symbol; }
    int LegCount() const { return m_legCount; }
    const std::string& Name() const { return m_name; }
    const std::map<uint32_t, Results>& AllResults() const { return m_results; }

    static constexpr size_t kSymbolMax = 11;
    // The contract multiplier of the figures.
    static constexpr double kMultiplier = 100;

protected:
    OptStratBase(int legCount, int count, std::string name);
    // The instances of one expiry, strikes ascending.
    virtual Results BuildExpiry(const std::vector<double>& strikes, uint32_t expiry) = 0;
    // The expiry as the descriptions show it.
    static std::string DateText(uint32_t expiry);
    // Adds one leg to a result.
    static void AddLeg(OptStratObj& result, const OptInfo* leg, double strike, const char* side, int32_t quantity);
    // Appends a break-even, or writes over break-even `index` when replacing.
    static void SetBreakEven(OptStratObj& result, size_t index, double value, bool replace);

private:
    std::map<uint32_t, Results> m_results;
    std::string m_symbol;
    int m_count;
    int m_legCount;
    double m_width = 2.5;
    std::string m_name;
};

// Makes the calculator named by the picker: only "Bull Call Spread" makes one (a call
// spread); "Long Call", "Bear Call Spread" and every other name give none.
std::unique_ptr<OptStratBase> CreateOptStrategy(const std::string& name);
