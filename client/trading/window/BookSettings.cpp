/*
 * Builds a new BookSettings from the settings store on each call, so a later change in the store
 * is seen only by calling Global again.
 */
#include "client/trading/window/BookSettings.h"

#include "core/DBHelper.h"

// optionWord is not read here and keeps its default of 0.
BookSettings BookSettings::Global()
{
    const DBHelper& db = DBHelper::GetInstance();
    BookSettings s;
    s.ecnSign = db.GetInt("ECNCFG", "SIGN") != 0;
    s.isbNum = db.GetInt("ECNCFG", "ISBNUM");
    s.acaNum = db.GetInt("ECNCFG", "ACANUM");
    s.ignore = db.GetInt("ECNCFG", "IsIgnore") != 0;
    // One key per array element, IGNORE0 to IGNORE4. The cut to four characters matches the layout
    // record, which keeps a code in one int32; shorter texts pass unchanged.
    for (size_t i = 0; i < s.ignoredEcns.size(); ++i)
        s.ignoredEcns[i] = db.GetValue("ECNCFG", "IGNORE" + std::to_string(i)).substr(0, 4);
    s.grid = db.GetInt("Level2", "Grid");
    s.font = db.GetValue("Level2", "Font");
    s.colorBand = db.GetDouble("Level2", "ColorBand");
    for (size_t i = 0; i < s.bandColours.size(); ++i)
        s.bandColours[i] = static_cast<COLORREF>(db.GetInt("L2Color", "Brand" + std::to_string(i)));
    s.monitor1List = db.GetValue("Level2", "BKMON1LST");
    s.monitor1Back = static_cast<COLORREF>(db.GetInt("Level2", "BKMON1BK"));
    s.monitor1Text = static_cast<COLORREF>(db.GetInt("Level2", "BKMON1FG"));
    s.monitor2List = db.GetValue("Level2", "BKMON2LST");
    s.monitor2Back = static_cast<COLORREF>(db.GetInt("Level2", "BKMON2BK"));
    s.monitor2Text = static_cast<COLORREF>(db.GetInt("Level2", "BKMON2FG"));
    return s;
}
