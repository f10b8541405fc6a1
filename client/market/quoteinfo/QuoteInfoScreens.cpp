/*
 * Ties the name "frmQuoteInfo" to its window class in the screen table.
 */
#include "client/market/quoteinfo/QuoteInfoScreens.h"

#include "client/market/quoteinfo/frmQuoteInfo.h"
#include "client/shell/ScreenRegistry.h"

void RegisterQuoteInfoScreens()
{
    RegisterScreen<frmQuoteInfo>("frmQuoteInfo");
}
