#include "records/itemTrader.h"

itemTrader CurrentTrader;
itemTraderExt CurrentTraderExt;
