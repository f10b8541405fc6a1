/*
 * Converts the news list's column widths to and from their stored text, and formats story ids for
 * display.
 */
#include "client/market/news/NewsColumns.h"

#include <QStringList>

NewsWidths NewsWidthsFromText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    NewsWidths widths{};
    for (int col = 0; col < kNewsColumns; ++col) {
        const NewsColumnDef& def = kNewsColumnDefs[size_t(col)];
        bool ok = false;
        // Text "60, 145, , 1200" gives 0, 145, 70, 300: 60 and 1200 exceed their limits and take
        // the fallback, while the blank part fails to parse and takes the initial width.
        const int width = col < parts.size() ? parts[col].trimmed().toInt(&ok) : 0;
        if (!ok)
            widths[size_t(col)] = def.initial;
        else
            widths[size_t(col)] = width < 0 || width > def.limit ? def.fallback : width;
    }
    return widths;
}

QString NewsWidthsText(const NewsWidths& widths)
{
    return QStringLiteral("%1, %2, %3, %4").arg(widths[0]).arg(widths[1]).arg(widths[2]).arg(widths[3]);
}

NewsWidths NewsResetWidths()
{
    NewsWidths widths{};
    for (int col = 0; col < kNewsColumns; ++col)
        widths[size_t(col)] = kNewsColumnDefs[size_t(col)].reset;
    return widths;
}

QString NewsIdText(uint32_t storyId)
{
    // Digits are dropped, so different ids can share a text: 3,056,789 also gives "0305_6789".
    return QString::asprintf("%02u%02u_%04u", storyId / 1000000 % 10, storyId / 10000 % 10, storyId % 10000);
}
