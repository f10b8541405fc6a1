#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A default order: the order-entry values a trading window puts into its controls
// when a symbol is entered, after an order is placed and when a hot key asks for them.
// Its text form is "shares,route,strategy,time in force,account id,sub-route,type".
class DefOrderCfg
{
public:
    DefOrderCfg() { Reset(); }
    virtual ~DefOrderCfg() = default;
    DefOrderCfg(const DefOrderCfg&) = default;
    DefOrderCfg& operator=(const DefOrderCfg&) = default;

    int Reset();
    // Stores each field the text has; fields the text lacks keep their values. An
    // empty text changes nothing and gives 0. An empty number field is 0; one that does
    // not read whole gives no shares (0) or no account (-1), and the action log says so.
    int FromString(std::string_view text);
    std::string ToString() const;

    int32_t GetAccountId() const { return m_accountId; }
    void SetAccountId(int32_t id) { m_accountId = id; }
    int32_t GetShares() const { return m_shares; }
    void SetShares(int32_t shares) { m_shares = shares; }
    const std::string& GetRoute() const { return m_route; }
    void SetRoute(std::string_view text) { m_route = text; }
    // One blank stands for no sub-route, as the route table lists it.
    const std::string& GetSubRoute() const { return m_subRoute; }
    void SetSubRoute(std::string_view text) { m_subRoute = text; }
    const std::string& GetOrderType() const { return m_orderType; }
    void SetOrderType(std::string_view text) { m_orderType = text; }
    const std::string& GetTimeForce() const { return m_timeForce; }
    void SetTimeForce(std::string_view text) { m_timeForce = text; }
    const std::string& GetStrategy() const { return m_strategy; }
    void SetStrategy(std::string_view text) { m_strategy = text; }

private:
    int32_t m_accountId = -1; // -1: none
    int32_t m_shares = 0;
    std::string m_route;
    std::string m_subRoute;
    std::string m_orderType;
    std::string m_timeForce;
    std::string m_strategy;
};
