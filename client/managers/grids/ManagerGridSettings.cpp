/*
 * Reads grid colours and font text from DBHelper, and keeps a beep sound with its switch there. In
 * ManagerBeeper, Load fills `file` and `on`, Play goes by them, and Edit changes and saves them
 * once its dialog is accepted; a cancelled dialog leaves both as they were.
 */
#include "client/managers/grids/ManagerGridSettings.h"

#include "client/managers/trade/DlgTradeAlertEdit.h"
#include "core/DBHelper.h"
#include "platform/ISoundPlayer.h"

#include <cstdint>

namespace managergrid {

void ApplyZeroSumDefaults(std::initializer_list<ColourDefault> group)
{
    // The sum is taken as the stored 32-bit values add up.
    uint64_t sum = 0;
    for (const ColourDefault& entry : group)
        sum += *entry.value;
    // One value other than 0 keeps the whole group, zeros included: 0, 0, 255 stays, while 0, 0, 0
    // takes every fallback.
    if (sum != 0)
        return;
    for (const ColourDefault& entry : group)
        *entry.value = entry.fallback;
}

COLORREF ReadColour(const char* section, const char* key)
{
    return static_cast<COLORREF>(DBHelper::GetInstance().GetInt(section, key));
}

std::string ReadFontText(const char* section)
{
    return DBHelper::GetInstance().GetValue(section, "FONT").substr(0, kFontTextMax);
}

} // namespace managergrid

void ManagerBeeper::Load()
{
    DBHelper& db = DBHelper::GetInstance();
    file = db.GetValue(kSection, fileKey);
    on = db.GetInt(kSection, switchKey);
}

void ManagerBeeper::Save() const
{
    DBHelper& db = DBHelper::GetInstance();
    db.SetValue(kSection, fileKey, file);
    db.SetInt(kSection, switchKey, on);
}

bool ManagerBeeper::Play() const
{
    // False means that no sound was asked for; true means that the file was passed to the player,
    // not that it was heard.
    if (!on || file.empty())
        return false;
    SoundPlayer().PlayFile(QString::fromStdString(file));
    return true;
}

bool ManagerBeeper::Edit(QWidget* parent, const QString& caption)
{
    DlgTradeAlertEdit dialog(parent);
    dialog.SetCaption(caption);
    dialog.SetSoundFile(QString::fromStdString(file));
    dialog.SetSwitch(on);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    file = dialog.GetSoundFile().toStdString();
    on = dialog.GetSwitch();
    Save();
    return true;
}
