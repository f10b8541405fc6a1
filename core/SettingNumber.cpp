#include "core/SettingNumber.h"

#include "core/ActionLog.h"
#include "core/text/TypedNumber.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

// The text without the blanks and line ends a hand-formatted file puts around a value.
std::string_view Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") + 1 - first);
}

template <class T>
T Setting(std::string_view text, std::string_view name, T fallback, const std::optional<T>& value)
{
    if (value)
        return *value;
    if (!Trimmed(text).empty())
        GetActionLog().Write(1, "Setting %.*s: \"%.*s\" is no number of it, %s is used", static_cast<int>(name.size()),
                             name.data(), static_cast<int>(std::min<size_t>(text.size(), 100)), text.data(),
                             DecimalText(static_cast<double>(fallback)).c_str());
    return fallback;
}

} // namespace

std::optional<int32_t> StoredWhole(std::string_view text)
{
    const std::string_view trimmed = Trimmed(text);
    const std::optional<int64_t> value = trimmed.empty() ? std::nullopt : PlainWhole(trimmed);
    if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(*value);
}

std::optional<uint32_t> StoredUnsigned(std::string_view text)
{
    const std::string_view trimmed = Trimmed(text);
    const std::optional<int64_t> value = trimmed.empty() ? std::nullopt : PlainWhole(trimmed);
    if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    return static_cast<uint32_t>(*value);
}

std::optional<double> StoredDecimal(std::string_view text)
{
    const std::string_view trimmed = Trimmed(text);
    return trimmed.empty() ? std::nullopt : PlainDecimal(trimmed);
}

std::optional<std::vector<int32_t>> StoredWholeList(std::string_view text)
{
    std::vector<int32_t> numbers;
    for (;;) {
        const size_t comma = text.find(',');
        const std::optional<int32_t> number = StoredWhole(text.substr(0, comma));
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
        if (comma == std::string_view::npos)
            return numbers;
        text.remove_prefix(comma + 1);
    }
}

int32_t SettingWhole(std::string_view text, std::string_view name, int32_t fallback)
{
    return Setting(text, name, fallback, StoredWhole(text));
}

double SettingDecimal(std::string_view text, std::string_view name, double fallback)
{
    return Setting(text, name, fallback, StoredDecimal(text));
}
