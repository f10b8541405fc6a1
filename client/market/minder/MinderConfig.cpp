#include "client/market/minder/MinderConfig.h"

#include "client/market/minder/viewMKTMinder.h"

bool RunMinderConfig(MinderConfigRequest&)
{
    // The configuration dialog is not part of this build yet: Config changes nothing.
    return false;
}
