/*
 * Moves the trade manager's settings between the DBHelper store and a plain struct. Load fills the
 * struct and puts defaults in place of unset colours, which reach the store only with a later
 * Save. Save and SaveBeeper write separate sections, so a change to both needs both calls.
 */
#include "client/managers/trade/OrderMgmtSettings.h"

#include "core/DBHelper.h"

namespace {

// COLORREF has red in its lowest byte and blue in its third, so 0xFF0000 is blue.
constexpr COLORREF kWhite = 0xFFFFFF, kBlue = 0xFF0000, kRed = 0x0000FF;

} // namespace

OrderMgmtSettings OrderMgmtSettings::Load()
{
    DBHelper& db = DBHelper::GetInstance();
    OrderMgmtSettings s;
    const auto colour = [&](const char* key) { return static_cast<COLORREF>(db.GetInt(kSection, key)); };
    s.buyText = colour("COLBUY");
    s.sellText = colour("COLSELL");
    s.ordersBack = colour("COLBKOD");
    s.tradesBack = colour("COLBKTD");
    s.logBack = colour("COLBKLOG");
    s.symbolsBack = colour("COLBKSYM");
    s.logText = colour("COLLOG");
    s.symbolsText = colour("COLSYMB");
    // Has to follow all eight colour reads, because it judges them in groups.
    s.ApplyColourDefaults();
    s.displayFlags = db.GetInt(kSection, "DISPFLAG");
    s.font = db.GetValue(kSection, "FONT").substr(0, kFontTextMax);
    s.beeperFile = db.GetValue(kBeeperSection, "TRDFile");
    s.beeperSwitch = db.GetInt(kBeeperSection, "TRDSwitch");
    return s;
}

void OrderMgmtSettings::ApplyColourDefaults()
{
    // The sums are taken as the stored 32-bit values add up.
    if (static_cast<uint64_t>(ordersBack) + tradesBack + logBack + symbolsBack + logText + symbolsText == 0) {
        ordersBack = tradesBack = logBack = symbolsBack = kWhite;
        logText = symbolsText = 0;
    }
    if (static_cast<uint64_t>(buyText) + sellText == 0) {
        buyText = kBlue;
        sellText = kRed;
    }
}

void OrderMgmtSettings::Save() const
{
    DBHelper& db = DBHelper::GetInstance();
    // Cut again here, because the public font field can be set to a longer text after Load.
    db.SetValue(kSection, "FONT", font.substr(0, kFontTextMax));
    const auto put = [&](const char* key, uint32_t value) { db.SetInt(kSection, key, static_cast<int>(value)); };
    put("COLBUY", buyText);
    put("COLSELL", sellText);
    put("COLLOG", logText);
    put("COLSYMB", symbolsText);
    put("COLBKOD", ordersBack);
    put("COLBKTD", tradesBack);
    put("COLBKLOG", logBack);
    put("COLBKSYM", symbolsBack);
    put("DISPFLAG", static_cast<uint32_t>(displayFlags));
}

void OrderMgmtSettings::SaveBeeper() const
{
    DBHelper& db = DBHelper::GetInstance();
    db.SetValue(kBeeperSection, "TRDFile", beeperFile);
    db.SetInt(kBeeperSection, "TRDSwitch", beeperSwitch);
}
