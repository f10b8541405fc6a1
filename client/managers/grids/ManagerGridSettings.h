#pragma once

#include "ui/ColorRef.h"

#include <QString>

#include <initializer_list>
#include <string>

class QWidget;

// Settings pieces the manager grid screens share: the colour groups whose defaults
// apply when the stored values add up to 0, the FONT text and the beepers of ALERT3.
namespace managergrid {

// The FONT text keeps at most this many characters.
inline constexpr size_t kFontTextMax = 50;

struct ColourDefault
{
    COLORREF* value;
    COLORREF fallback;
};
// When the group's stored values add up to 0 (as when none is stored) each takes its
// default; otherwise every value stays as stored, even the same colour twice.
void ApplyZeroSumDefaults(std::initializer_list<ColourDefault> group);

// A colour key read as stored (0 when the file lacks it).
COLORREF ReadColour(const char* section, const char* key);
// The FONT text of a section, cut to kFontTextMax.
std::string ReadFontText(const char* section);

} // namespace managergrid

// A beeper of section ALERT3: a sound file and an on/off switch.
struct ManagerBeeper
{
    static constexpr const char* kSection = "ALERT3";

    ManagerBeeper(const char* fileKey, const char* switchKey) : fileKey(fileKey), switchKey(switchKey) {}

    const char* fileKey;
    const char* switchKey;
    std::string file;
    int on = 0;

    void Load();
    // Writes both keys (keys the file lacks are not added).
    void Save() const;
    // Plays the file when the switch is on and the path is not empty (a sound that is
    // already playing is not cut off); true when it asked the sound service.
    bool Play() const;
    // "Trade's Alert Edit" with the file and the switch, `caption` when not empty; OK
    // stores and saves both. True after OK.
    bool Edit(QWidget* parent, const QString& caption);
};
