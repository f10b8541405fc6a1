#pragma once

#include "client/market/options/OptStratBase.h"

// Vertical spreads: long the lower strike K, short K + width, both calls ("Bull Call")
// or, with the put flag, both puts ("Bull Put").
class OptStratBullCallSpread : public OptStratBase
{
public:
    explicit OptStratBullCallSpread(int putFlag);

    void Recalc(OptStratObj* result) override;
    // The figures of a result from its two legs' quotes; `replace` writes over its
    // break-even instead of adding one.
    void Calc(OptStratObj& result, bool replace) const;
    int PutFlag() const { return m_putFlag; }

protected:
    Results BuildExpiry(const std::vector<double>& strikes, uint32_t expiry) override;

private:
    int m_putFlag;
};
