// The configuration object's route tables, which the record layer owns for it.
#include "core/ClientConfig.h"

#include "records/RouteCfg.h"

RouteCfg& ClientConfig::GetRouteCfg(int which)
{
    static RouteCfg regular;
    static RouteCfg cfd;
    return which == 1 ? cfd : regular;
}
