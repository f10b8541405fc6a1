/*
 * Turns untrusted manifest and journal text into sizes and names, mapping bad sizes to 0 and bad
 * names to false.
 */
#include "refitter/UpdateNames.h"

#include <QStringList>

#include <cstdint>

namespace update_names {

qint64 ParseSize(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    qint64 value = 0;
    bool digits = false;
    for (; *text >= '0' && *text <= '9'; ++text) {
        digits = true;
        // Tests before multiplying, so value never overflows: after 922337203685477580 a 7 still
        // fits and gives INT64_MAX, while an 8 returns 0.
        if (value > (INT64_MAX - (*text - '0')) / 10)
            return 0;
        value = value * 10 + (*text - '0');
    }
    return digits ? value : 0;
}

bool IsPlainRelativeName(const QString& name)
{
    if (name.isEmpty() || name.startsWith('/') || name.endsWith('/'))
        return false;
    for (const QChar c : name) {
        if (c == '\\' || c.unicode() < 0x20)
            return false;
    }
    for (const QString& part : name.split('/')) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

bool IsBareFileName(const QString& name) { return IsPlainRelativeName(name) && !name.contains('/'); }

} // namespace update_names
