#pragma once

#include <cstdint>
#include <vector>

// Who may book trades to accounts by allocation: an administrator, or a manager (not
// view-only) of the branch of every account booked to.
namespace allocation {

inline constexpr const char* kAllocationRefusal = "Only Admin or the account's branch manager can allocate trades!";

bool MayAllocateTo(const std::vector<uint32_t>& accounts);

} // namespace allocation
