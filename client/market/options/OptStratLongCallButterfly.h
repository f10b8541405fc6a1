#pragma once

#include "client/market/options/OptStratBase.h"

// Long call butterflies: long K, short two K + width, long K + 2 x width, all calls.
class OptStratLongCallButterfly : public OptStratBase
{
public:
    OptStratLongCallButterfly();

    void Recalc(OptStratObj* result) override;
    // The figures of a result from its three legs' quotes; `replace` writes over its
    // two break-evens instead of adding them.
    void Calc(OptStratObj& result, bool replace) const;

protected:
    Results BuildExpiry(const std::vector<double>& strikes, uint32_t expiry) override;
};
