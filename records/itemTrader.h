#pragma once

#include <cstdint>

// A user of the firm: a logon with its branch, role and rights. The fields are those
// the order server sends; the wire layout, store routine and notifier join with the
// trader records' messages.
struct itemTrader
{
    // Flag word: status, role and rights.
    static constexpr uint32_t kRoleMask = 0x30;
    static constexpr uint32_t kRoleManager = 0x10;
    static constexpr uint32_t kRoleAdmin = 0x20;
    static constexpr uint32_t kPasswordChanged = 1u << 20;

    uint32_t id = 0;
    char login[10] = {};
    char password[20] = {}; // scrambled, never plain
    uint32_t passwordLength = 0;
    uint32_t branchId = 0; // 0 = firm level
    uint32_t flags = 0;
    uint32_t personId = 0;
    uint32_t addressId = 0;
    uint32_t secondAddressId = 0;
    uint32_t createTime = 0;
    uint32_t modifyTime = 0;
    uint32_t lastLoginTime = 0;
    char note[256] = {};
    uint32_t routeId = 0;
    uint32_t presenceMask = 0;

    bool IsAdmin() const { return (flags & kRoleAdmin) != 0; }
    bool IsManager() const { return (flags & kRoleManager) != 0; }
    // Role bits both clear: a plain trader.
    bool IsTrader() const { return (flags & kRoleMask) == 0; }
    bool HasChangedPassword() const { return (flags & kPasswordChanged) != 0; }
};

// The per-trader settings beside the trader record: the market-data agreement, the
// quote feed and the two-factor settings.
struct itemTraderExt
{
    uint32_t traderId = 0;
    int32_t agreementState = 0;
    uint32_t agreementTime = 0;
    int32_t thirdValue = 0;
    int32_t fourthValue = 0;
    int32_t quoteFeed = 0;
    int32_t twoFactorSwitch = 0;
    char twoFactorAddress[50] = {};
    uint32_t changeMask = 0;
};

// The logged-in user and its extension record.
extern itemTrader CurrentTrader;
extern itemTraderExt CurrentTraderExt;
