/*
 * Moves one order screen's colours, flags and font between the settings store, this struct and the
 * configure dialog. Edit hands the dialog copies, so Cancel changes nothing here, while OK copies
 * them back and calls Save. The screens share one section and differ in backKey and
 * withDisplayFlags.
 */
#include "client/managers/grids/OrderGridSettings.h"

#include "client/managers/grids/ManagerGridSettings.h"
#include "client/managers/trade/DlgOrderConfigure.h"
#include "core/DBHelper.h"

#include <cstring>

namespace {

// COLORREF keeps red in the low byte and blue in the third, so 255 is red and 16711680 (255 *
// 65536) is blue.
constexpr COLORREF kBlue = 16711680, kRed = 255, kWhite = 16777215;

} // namespace

void OrderGridSettings::Load()
{
    buyText = managergrid::ReadColour(kSection, "COLBUY");
    sellText = managergrid::ReadColour(kSection, "COLSELL");
    back = managergrid::ReadColour(kSection, backKey);
    // The sum decides for all three together: a stored 0 for buy beside 255 for sell stays black.
    managergrid::ApplyZeroSumDefaults({{&buyText, kBlue}, {&sellText, kRed}, {&back, kWhite}});
    displayFlags = withDisplayFlags ? DBHelper::GetInstance().GetInt(kSection, "DISPFLAG") : 0;
    font = managergrid::ReadFontText(kSection);
}

void OrderGridSettings::Save() const
{
    DBHelper& db = DBHelper::GetInstance();
    db.SetValue(kSection, "FONT", font.substr(0, managergrid::kFontTextMax));
    db.SetInt(kSection, "COLBUY", static_cast<int>(buyText));
    db.SetInt(kSection, "COLSELL", static_cast<int>(sellText));
    db.SetInt(kSection, backKey, static_cast<int>(back));
    if (withDisplayFlags)
        db.SetInt(kSection, "DISPFLAG", displayFlags);
}

bool OrderGridSettings::Edit(QWidget* parent)
{
    // backKey is a plain pointer, so its text is compared; a key other than COLBKTD takes the
    // orders slot.
    const DlgOrderConfigure::Colour backSlot =
        std::strcmp(backKey, "COLBKTD") == 0 ? DlgOrderConfigure::TradesBack : DlgOrderConfigure::OrdersBack;
    DlgOrderConfigure dialog(parent);
    dialog.SetFontText(font);
    dialog.SetColour(DlgOrderConfigure::BuyText, buyText);
    dialog.SetColour(DlgOrderConfigure::SellText, sellText);
    dialog.SetColour(backSlot, back);
    dialog.SetDisplayFlags(displayFlags);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = dialog.GetFontText();
    buyText = dialog.GetColour(DlgOrderConfigure::BuyText);
    sellText = dialog.GetColour(DlgOrderConfigure::SellText);
    back = dialog.GetColour(backSlot);
    if (withDisplayFlags)
        displayFlags = dialog.GetDisplayFlags();
    Save();
    return true;
}
