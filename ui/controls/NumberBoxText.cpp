#include "ui/controls/NumberBoxText.h"

#include <charconv>

QString NumberBoxText(double value)
{
    // The shortest fixed-point text that reads back as the same double; the largest
    // double has 309 digits before the point.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return QString::fromLatin1(text, static_cast<qsizetype>(result.ptr - text));
}
