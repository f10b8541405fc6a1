#include "client/trading/orderroad/OrderPreview.h"

#include "client/trading/tradewnd/TradeWnd.h"

// INTERIM until the preview dialog lands: nothing is confirmed.
bool PreviewOrder(TradeWnd&, const itemOrder&)
{
    return false;
}
