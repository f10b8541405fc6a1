/*
 * Stores a window rectangle as one text setting and reads it back, giving no rectangle unless
 * exactly four numbers come out.
 */
#include "client/shell/MailWindowPos.h"

#include "core/DBHelper.h"
#include "core/SettingNumber.h"

#include <cstdio>
#include <string>

std::optional<QRect> ReadMailWindowPos(const char* section)
{
    const std::optional<std::string> stored = DBHelper::GetInstance().GetValueBuf(section, "WNDPOS", 50);
    if (!stored || stored->empty())
        return std::nullopt;
    const auto numbers = StoredWholeList(*stored);
    if (!numbers || numbers->size() != 4)
        return std::nullopt;
    return QRect((*numbers)[0], (*numbers)[1], (*numbers)[2], (*numbers)[3]);
}

void WriteMailWindowPos(const char* section, const QRect& rect)
{
    if (rect.width() <= 0)
        return;
    char text[64];
    // Width and height are written, not right and bottom, because the reader passes the numbers to
    // QRect in that order: "10,20,300,200" is 300 wide.
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", rect.left(), rect.top(), rect.width(), rect.height());
    DBHelper::GetInstance().SetValue(section, "WNDPOS", text);
}
