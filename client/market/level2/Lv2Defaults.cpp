/*
 * Moves level-2 book settings between three places: a pane's BookSettings, the configuration
 * object and the settings file. New panes read mostly from the configuration object, while the
 * stored defaults are read from the file without touching that object. Storing goes the other way
 * and updates both, using the configuration object to detect what changed. The two read paths end
 * with the same step, which replaces unset colour groups, so the colours must be loaded before it.
 */
#include "client/market/level2/Lv2Defaults.h"

#include "core/ClientConfig.h"
#include "core/DBHelper.h"

#include <numeric>

namespace {

// Tier colours 0..7 (0x00BBGGRR): yellow, green, blue, pink, orange, lavender, and two
// pale ones for the alternating tail.
constexpr std::array<COLORREF, 8> kTierColours{0x0000FFFF, 0x0080FF80, 0x00FFC880, 0x00A0A0FF,
                                               0x0064C8FF, 0x00FFA0C8, 0x00F0F0B4, 0x00B4F0F0};
constexpr COLORREF kMonitor1Text = 0x00FFFFFF, kMonitor1Back = 0x00800000; // white on navy
constexpr COLORREF kMonitor2Text = 0x00FFFFFF, kMonitor2Back = 0x00008000; // white on green

template <size_t N>
bool AllZero(const std::array<COLORREF, N>& colours)
{
    // The 64-bit start value makes the sum run in 64 bits, where the 32-bit colours cannot wrap
    // round to zero; the sum is 0 just when each colour is.
    return std::accumulate(colours.begin(), colours.end(), uint64_t{0}) == 0;
}

// Works on whole groups: a single non-zero colour marks the group as set, and its zeros then stand
// as real black. The two monitor lists share one group of four colours.
void FillBuiltInColours(BookSettings& s)
{
    if (AllZero(s.bandColours))
        s.bandColours = kTierColours;
    if (s.monitor1Text == 0 && s.monitor1Back == 0 && s.monitor2Text == 0 && s.monitor2Back == 0) {
        s.monitor1Text = kMonitor1Text;
        s.monitor1Back = kMonitor1Back;
        s.monitor2Text = kMonitor2Text;
        s.monitor2Back = kMonitor2Back;
    }
}

void ReadMonitorLists(const DBHelper& db, BookSettings& s)
{
    // Cutting to the limit leaves shorter lists, including an empty one, as they are.
    s.monitor1List = db.GetValue("Level2", "BKMON1LST").substr(0, kLv2ListLimit);
    s.monitor1Text = static_cast<COLORREF>(db.GetInt("Level2", "BKMON1FG"));
    s.monitor1Back = static_cast<COLORREF>(db.GetInt("Level2", "BKMON1BK"));
    s.monitor2List = db.GetValue("Level2", "BKMON2LST").substr(0, kLv2ListLimit);
    s.monitor2Text = static_cast<COLORREF>(db.GetInt("Level2", "BKMON2FG"));
    s.monitor2Back = static_cast<COLORREF>(db.GetInt("Level2", "BKMON2BK"));
}

// Numbering starts at 0, so the first key is "IGNORE0"; reading and storing share this helper to
// stay in step.
std::string IgnoreKey(size_t i)
{
    return "IGNORE" + std::to_string(i);
}

std::string BandKey(size_t i)
{
    return "Brand" + std::to_string(i);
}

} // namespace

BookSettings Lv2Defaults()
{
    const ClientConfig& config = GetClientConfig();
    BookSettings s;
    s.ecnSign = config.ecnSign != 0;
    s.isbNum = config.isbNumber;
    s.acaNum = config.acaNumber;
    // Just the value 1 switches the ignore list on, unlike the ECN sign above, where any non-zero
    // value counts.
    s.ignore = config.ecnIgnoreOn == 1;
    // Four characters are what a participant id can hold, so longer codes are cut here.
    for (size_t i = 0; i < s.ignoredEcns.size(); ++i)
        s.ignoredEcns[i] = config.ecnIgnoreCodes[i].substr(0, 4);
    s.grid = config.l2Grid;
    s.font = config.l2Font;
    s.colorBand = config.l2ColorBand;
    for (size_t i = 0; i < s.bandColours.size(); ++i)
        s.bandColours[i] = config.l2BandColours[i];
    // Monitor lists and their colours are read from the file even here, so a change stored earlier
    // shows up in the next new pane.
    ReadMonitorLists(DBHelper::GetInstance(), s);
    FillBuiltInColours(s);
    return s;
}

// Reads the same fields as Lv2Defaults(), so a setting added to one needs adding to the other and
// to StoreLv2Defaults().
BookSettings Lv2StoredDefaults()
{
    const DBHelper& db = DBHelper::GetInstance();
    BookSettings s;
    s.grid = db.GetInt("Level2", "Grid");
    s.font = db.GetValue("Level2", "Font").substr(0, kLv2ListLimit);
    s.colorBand = db.GetDouble("Level2", "ColorBand");
    for (size_t i = 0; i < s.bandColours.size(); ++i)
        s.bandColours[i] = static_cast<COLORREF>(db.GetInt("L2Color", BandKey(i)));
    s.ecnSign = db.GetInt("ECNCFG", "SIGN") != 0;
    s.ignore = db.GetInt("ECNCFG", "IsIgnore") == 1;
    for (size_t i = 0; i < s.ignoredEcns.size(); ++i)
        s.ignoredEcns[i] = db.GetValue("ECNCFG", IgnoreKey(i)).substr(0, 4);
    s.isbNum = db.GetInt("ECNCFG", "ISBNUM");
    s.acaNum = db.GetInt("ECNCFG", "ACANUM");
    ReadMonitorLists(db, s);
    FillBuiltInColours(s);
    return s;
}

void StoreLv2Defaults(const BookSettings& s)
{
    ClientConfig& config = GetClientConfig();
    DBHelper& db = DBHelper::GetInstance();
    for (size_t i = 0; i < s.bandColours.size(); ++i) {
        // The comparison is with the configuration object, not the file. If it holds 0 for the
        // first tier and the pane took the built-in 0x0000FFFF, the two differ and 65535 is
        // written.
        if (config.l2BandColours[i] == s.bandColours[i])
            continue;
        config.l2BandColours[i] = s.bandColours[i];
        db.SetInt("L2Color", BandKey(i), static_cast<int>(s.bandColours[i]));
    }
    if (config.ecnSign != (s.ecnSign ? 1 : 0)) {
        config.ecnSign = s.ecnSign ? 1 : 0;
        db.SetInt("ECNCFG", "SIGN", config.ecnSign);
    }
    // Written as 1 or 0, which fits the test for exactly 1 when it is read back.
    config.ecnIgnoreOn = s.ignore ? 1 : 0;
    db.SetInt("ECNCFG", "IsIgnore", config.ecnIgnoreOn);
    for (size_t i = 0; i < s.ignoredEcns.size(); ++i) {
        config.ecnIgnoreCodes[i] = s.ignoredEcns[i];
        db.SetValue("ECNCFG", IgnoreKey(i), s.ignoredEcns[i]);
    }
    if (config.isbNumber != s.isbNum) {
        config.isbNumber = s.isbNum;
        db.SetInt("ECNCFG", "ISBNUM", s.isbNum);
    }
    if (config.acaNumber != s.acaNum) {
        config.acaNumber = s.acaNum;
        db.SetInt("ECNCFG", "ACANUM", s.acaNum);
    }
    if (config.l2ColorBand != s.colorBand) {
        config.l2ColorBand = s.colorBand;
        db.SetDouble("Level2", "ColorBand", s.colorBand);
    }
    if (config.l2Grid != s.grid) {
        config.l2Grid = s.grid;
        db.SetInt("Level2", "Grid", s.grid);
    }
    config.l2Font = s.font;
    db.SetValue("Level2", "Font", s.font);
    // The monitor settings have no copy in the configuration object handled here, so there is
    // nothing to compare them with.
    db.SetValue("Level2", "BKMON1LST", s.monitor1List);
    db.SetInt("Level2", "BKMON1FG", static_cast<int>(s.monitor1Text));
    db.SetInt("Level2", "BKMON1BK", static_cast<int>(s.monitor1Back));
    db.SetValue("Level2", "BKMON2LST", s.monitor2List);
    db.SetInt("Level2", "BKMON2FG", static_cast<int>(s.monitor2Text));
    db.SetInt("Level2", "BKMON2BK", static_cast<int>(s.monitor2Back));
}

bool Lv2StockBookEnabled()
{
    return GetClientConfig().uiVersion > 1;
}
