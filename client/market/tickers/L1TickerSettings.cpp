/*
 * Loads the shared level-1 ticker settings into a plain struct and stores back what changed. A
 * caller keeps the struct it read, edits a copy and calls Write on the copy with the first as
 * `old`. Both directions pass the share limits through ShareLimit, so an out-of-range limit
 * becomes 0 on the way in and on the way out.
 */
#include "client/market/tickers/L1TickerSettings.h"

#include "core/DBHelper.h"

L1TickerSettings L1TickerSettings::Read()
{
    const DBHelper& db = DBHelper::GetInstance();
    L1TickerSettings s;
    s.flag = db.GetInt(kSection, "flag");
    // A stored 3 has both line bits but no mode bit, so it becomes 7.
    if ((s.flag & (kBestPrice | kTimeSales)) == 0)
        s.flag |= kBestPrice;
    s.up = static_cast<COLORREF>(db.GetInt(kSection, "colup"));
    s.down = static_cast<COLORREF>(db.GetInt(kSection, "coldn"));
    s.background = static_cast<COLORREF>(db.GetInt(kSection, "colbkr"));
    s.atAsk = static_cast<COLORREF>(db.GetInt(kSection, "colask"));
    s.atBid = static_cast<COLORREF>(db.GetInt(kSection, "colbid"));
    s.inside = static_cast<COLORREF>(db.GetInt(kSection, "colin"));
    s.font = db.GetValueBuf(kSection, "font", 50).value_or(std::string());
    s.shareFlag = db.GetInt(kSection, "ShareFlag");
    s.shareMin = ShareLimit(db.GetInt(kSection, "ShareMin"));
    s.shareMax = ShareLimit(db.GetInt(kSection, "ShareMax"));
    return s;
}

void L1TickerSettings::Write(const L1TickerSettings& old) const
{
    DBHelper& db = DBHelper::GetInstance();
    auto colour = [&](const char* key, COLORREF now, COLORREF before) {
        if (now != before)
            db.SetInt(kSection, key, static_cast<int>(now));
    };
    if (flag != old.flag)
        db.SetInt(kSection, "flag", flag);
    colour("colup", up, old.up);
    colour("coldn", down, old.down);
    colour("colbkr", background, old.background);
    colour("colask", atAsk, old.atAsk);
    colour("colbid", atBid, old.atBid);
    colour("colin", inside, old.inside);
    // The cut keeps the stored text within the 49 characters the struct allows.
    if (font != old.font)
        db.SetValue(kSection, "font", font.substr(0, 49));
    if (shareFlag != old.shareFlag)
        db.SetInt(kSection, "ShareFlag", shareFlag);
    // Read has already turned a bad stored limit into 0 in both structs, so a comparison would see
    // no difference and leave the bad value in the settings.
    db.SetInt(kSection, "ShareMin", ShareLimit(shareMin));
    db.SetInt(kSection, "ShareMax", ShareLimit(shareMax));
}

int32_t L1TickerSettings::ShareLimit(int64_t value)
{
    // The 64-bit parameter lets the range test come before the narrowing: 9999999 is kept,
    // 10000000 gives 0.
    return value < 1 || value > kMaxShares ? 0 : static_cast<int32_t>(value);
}
