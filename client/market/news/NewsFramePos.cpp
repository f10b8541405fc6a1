#include "client/market/news/NewsFramePos.h"

#include "core/DBHelper.h"

#include <cstdio>
#include <string>

QRect ReadNewsFramePos(const char* section, const QRect& fallback)
{
    const std::string stored = DBHelper::GetInstance().GetValueBuf(section, "POS", 50).value_or(std::string());
    int top = 0, bottom = 0, left = 0, right = 0;
    if (stored.empty() || std::sscanf(stored.c_str(), "%d,%d,%d,%d", &top, &bottom, &left, &right) != 4)
        return fallback;
    return QRect(left, top, right - left, bottom - top);
}

void WriteNewsFramePos(const char* section, const QRect& rect)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d, %d, %d, %d", rect.top(), rect.top() + rect.height(), rect.left(),
                  rect.left() + rect.width());
    DBHelper::GetInstance().SetValue(section, "POS", text);
}
