#pragma once

#include "records/StatusText.h"

#include <QString>

#include <cstddef>
#include <string>

// Texts of the contact records' fixed fields as the card pop-ups show and take them.
namespace cardfields {

template <size_t N>
QString Show(const char (&field)[N])
{
    const std::string_view text = TextOf(field);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The longest start of `text` that fits a field of `bytes` bytes with its end mark,
// never cutting a character in two.
std::string Fit(const QString& text, size_t bytes);

// Takes `text` into the field, cut to the field's width; true when the field changed.
template <size_t N>
bool Take(char (&field)[N], const QString& text)
{
    const std::string fitted = Fit(text, N);
    if (TextOf(field) == fitted)
        return false;
    CopyText(field, fitted);
    return true;
}

} // namespace cardfields
