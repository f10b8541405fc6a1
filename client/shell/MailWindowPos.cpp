#include "client/shell/MailWindowPos.h"

#include "core/DBHelper.h"

#include <cstdio>
#include <string>

std::optional<QRect> ReadMailWindowPos(const char* section)
{
    const std::optional<std::string> stored = DBHelper::GetInstance().GetValueBuf(section, "WNDPOS", 50);
    if (!stored || stored->empty())
        return std::nullopt;
    int x = 0, y = 0, width = 0, height = 0;
    if (std::sscanf(stored->c_str(), "%d,%d,%d,%d", &x, &y, &width, &height) != 4)
        return std::nullopt;
    return QRect(x, y, width, height);
}

void WriteMailWindowPos(const char* section, const QRect& rect)
{
    if (rect.width() <= 0)
        return;
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", rect.left(), rect.top(), rect.width(), rect.height());
    DBHelper::GetInstance().SetValue(section, "WNDPOS", text);
}
