/*
 * Stores a news window's rectangle as four edges in one settings text and rebuilds it from them;
 * the caller's section keeps the windows apart.
 */
#include "client/market/news/NewsFramePos.h"

#include "core/DBHelper.h"
#include "core/SettingNumber.h"

#include <cstdio>
#include <string>

QRect ReadNewsFramePos(const char* section, const QRect& fallback)
{
    const std::string stored = DBHelper::GetInstance().GetValueBuf(section, "POS", 50).value_or(std::string());
    const auto edges = StoredWholeList(stored);
    if (!edges || edges->size() != 4)
        return fallback;
    const int top = (*edges)[0], bottom = (*edges)[1], left = (*edges)[2], right = (*edges)[3];
    return QRect(left, top, right - left, bottom - top);
}

void WriteNewsFramePos(const char* section, const QRect& rect)
{
    char text[64];
    // QRect::bottom() is top + height - 1, so the sums are written instead: top 60 and height 190
    // store 60 and 250, and reading gives 190 back.
    std::snprintf(text, sizeof text, "%d, %d, %d, %d", rect.top(), rect.top() + rect.height(), rect.left(),
                  rect.left() + rect.width());
    DBHelper::GetInstance().SetValue(section, "POS", text);
}
