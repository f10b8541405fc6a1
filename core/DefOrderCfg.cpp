#include "core/DefOrderCfg.h"

#include <charconv>

namespace {

// A decimal field; empty or not a number gives 0.
int32_t Decimal(std::string_view field)
{
    int32_t value = 0;
    const char* first = field.data();
    const char* last = first + field.size();
    if (first != last && *first == '+')
        ++first;
    if (std::from_chars(first, last, value).ec != std::errc())
        return 0;
    return value;
}

} // namespace

int DefOrderCfg::Reset()
{
    m_accountId = -1;
    m_shares = 0;
    m_route.clear();
    m_subRoute.clear();
    m_orderType.clear();
    m_timeForce.clear();
    m_strategy.clear();
    return 1;
}

int DefOrderCfg::FromString(std::string_view text)
{
    if (text.empty())
        return 0;
    for (int position = 0; position < 7; ++position) {
        const size_t comma = text.find(',');
        const std::string_view field = text.substr(0, comma);
        switch (position) {
        case 0: m_shares = Decimal(field); break;
        case 1: m_route = field; break;
        case 2: m_strategy = field; break;
        case 3: m_timeForce = field; break;
        case 4: m_accountId = Decimal(field); break;
        case 5: m_subRoute = field; break;
        case 6: m_orderType = field; break;
        }
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return 1;
}

std::string DefOrderCfg::ToString() const
{
    return std::to_string(m_shares) + ',' + m_route + ',' + m_strategy + ',' + m_timeForce + ',' +
           std::to_string(m_accountId) + ',' + m_subRoute + ',' + m_orderType;
}
