#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>

struct itemTrade;

// The executions each tickets row sums, kept by execution id: a fill notified again
// replaces itself instead of adding twice, and a cancelled one leaves the sum.
class TicketBook
{
public:
    struct Sum
    {
        int32_t shares = 0;
        // Share-weighted average price; none when the shares come to 0.
        std::optional<double> averagePrice;
        // Time of the latest execution summed (0 when none).
        uint32_t latestTime = 0;
    };

    // Takes the execution in (open) or out (cancelled) and gives its order's new sum.
    Sum Apply(const itemTrade& trade);
    // The sum of an order as it stands.
    Sum SumOf(uint32_t orderid) const;
    bool Knows(uint32_t orderid) const { return m_orders.count(orderid) != 0; }
    void Clear() { m_orders.clear(); }

private:
    struct Execution
    {
        int32_t shares;
        double price;
        uint32_t time;
    };
    // order id -> execution id -> execution
    std::map<uint32_t, std::map<uint32_t, Execution>> m_orders;
};
