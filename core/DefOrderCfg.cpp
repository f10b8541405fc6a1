/*
 * Holds one set of order-entry defaults and converts it to and from a comma-separated text.
 * FromString and ToString share one field order, which must change in both together or stored
 * texts would land in the wrong members. Number fields go through NumberField, which logs what it
 * cannot read.
 */
#include "core/DefOrderCfg.h"

#include "core/ActionLog.h"
#include "core/SettingNumber.h"

#include <string>

namespace {

// A number field of the text form, read whole: empty is 0; a field that does not read
// ("1O0", "1e3") gives `fallback`, and the action log names the field and the text.
int32_t NumberField(std::string_view field, const char* name, int32_t fallback, std::string_view text)
{
    if (field.empty())
        return 0;
    if (const std::optional<int32_t> value = StoredWhole(field))
        return *value;
    // The views need not end in a zero byte, so each is printed with its length.
    GetActionLog().Write(1, "Default order \"%.*s\": the %s \"%.*s\" is no whole number, %d is used",
                         static_cast<int>(text.size()), text.data(), name, static_cast<int>(field.size()), field.data(),
                         fallback);
    return fallback;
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
    const std::string_view whole = text;
    // Given "100,R1,,DAY", shares become 100, the route R1, the strategy empty and the time in
    // force DAY; no comma follows, so the loop stops and the last three members keep their values.
    // Text after a seventh comma is ignored.
    for (int position = 0; position < 7; ++position) {
        const size_t comma = text.find(',');
        const std::string_view field = text.substr(0, comma);
        switch (position) {
        case 0: m_shares = NumberField(field, "shares", 0, whole); break;
        case 1: m_route = field; break;
        case 2: m_strategy = field; break;
        case 3: m_timeForce = field; break;
        case 4: m_accountId = NumberField(field, "account id", -1, whole); break;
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
