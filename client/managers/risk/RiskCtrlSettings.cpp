/*
 * Carries the risk control settings between the stored section and a plain struct, repairing
 * unusable values on the way. Load returns a finished copy; changes to it reach the store only
 * through Save and the profit valuation only through ApplyPriceBasis, so a caller that wants both
 * must call both.
 */
#include "client/managers/risk/RiskCtrlSettings.h"

#include "core/ClientConfig.h"
#include "core/DBHelper.h"

RiskCtrlSettings RiskCtrlSettings::Load()
{
    DBHelper& db = DBHelper::GetInstance();
    RiskCtrlSettings s;
    const auto colour = [&](const char* key) { return static_cast<COLORREF>(db.GetInt(kSection, key)); };
    s.shortText = colour("CP_SHORT");
    s.marginText = colour("CP_MARGIN");
    s.cashText = colour("CP_CASH");
    s.positionBack = colour("CP_BK");
    s.accountText = colour("CA_FG");
    s.accountBack = colour("CA_BK");
    // Has to follow all six colour reads, because each group is judged by its sum.
    s.ApplyColourDefaults();
    s.font = db.GetValue(kSection, "FONT").substr(0, kFontTextMax);
    if (s.font.empty())
        s.font = kDefaultFont;
    s.showGrid = db.GetInt(kSection, "SHOWGRID");
    s.refresh = ValidRefresh(db.GetInt(kSection, "REFRESH"));
    s.avgPx = db.GetInt(kSection, "AvgPx");
    s.yClosePx = db.GetInt(kSection, "YClosePx");
    s.askBidPx = db.GetInt(kSection, "L1AskBidPx");
    s.lastPx = db.GetInt(kSection, "LastPx");
    // Any nonzero number counts as on and becomes 1; the price switches above keep the number as
    // stored.
    s.resetAccounts = db.GetInt(kSection, "ChkRSAcct") != 0 ? 1 : 0;
    s.flatOut = db.GetInt(kSection, "ChkFlatOut") != 0 ? 1 : 0;
    s.autoExport = db.GetInt(kSection, "AutoExport") != 0 ? 1 : 0;
    return s;
}

void RiskCtrlSettings::ApplyColourDefaults()
{
    // The group is replaced as a whole or not at all. One nonzero colour, say a white background
    // with three black texts, keeps all four as read; all zero would be black on black.
    if (shortText + marginText + cashText + positionBack == 0) {
        shortText = 0x60;
        marginText = 0x600000;
        cashText = 0;
        positionBack = 0xFFFFFF;
    }
    if (accountText + accountBack == 0) {
        accountText = 0;
        accountBack = 0xFFFFFF;
    }
}

void RiskCtrlSettings::Save() const
{
    DBHelper& db = DBHelper::GetInstance();
    const auto put = [&](const char* key, uint32_t value) { db.SetInt(kSection, key, static_cast<int>(value)); };
    put("CP_SHORT", shortText);
    put("CP_MARGIN", marginText);
    put("CP_CASH", cashText);
    put("CP_BK", positionBack);
    put("CA_FG", accountText);
    put("CA_BK", accountBack);
    db.SetValue(kSection, "FONT", font.substr(0, kFontTextMax));
    put("SHOWGRID", static_cast<uint32_t>(showGrid));
    // The interval is checked on the way out too: 0 or 61 set in memory is stored as 2.
    put("REFRESH", static_cast<uint32_t>(ValidRefresh(refresh)));
    put("AvgPx", static_cast<uint32_t>(avgPx));
    put("YClosePx", static_cast<uint32_t>(yClosePx));
    put("L1AskBidPx", static_cast<uint32_t>(askBidPx));
    put("LastPx", static_cast<uint32_t>(lastPx));
    put("ChkRSAcct", static_cast<uint32_t>(resetAccounts));
    put("ChkFlatOut", static_cast<uint32_t>(flatOut));
    // Comes after the last key so that one call covers them all.
    db.Save();
}

void RiskCtrlSettings::ApplyPriceBasis() const
{
    ClientConfig& config = GetClientConfig();
    config.pnlUseAvgPx = avgPx;
    config.pnlUseYClosePx = yClosePx;
    config.pnlUseL1AskBidPx = askBidPx;
    config.pnlUseLastPx = lastPx;
}

// A type outside 1 to 3 gets 0, which is black.
COLORREF RiskCtrlSettings::PositionText(int type) const
{
    switch (type) {
    case 1:
        return cashText;
    case 2:
        return marginText;
    case 3:
        return shortText;
    default:
        return 0;
    }
}
