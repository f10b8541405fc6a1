#pragma once

#include <cstdint>

// The firm account whose buying power and positions the allocation screens share out
// among the other accounts, with the firm's total and available buying power. Nothing
// in the program sets them: with no firm account those screens send nothing.
struct FirmAccountValues
{
    uint32_t accountId = 0;
    double totalBuyingPower = 0;
    double availableBuyingPower = 0;
};

FirmAccountValues& FirmAccount();

// The refusal of a Submit while no firm account is set.
inline constexpr const char* kNoFirmAccount = "No firm account is set: nothing was sent.";
