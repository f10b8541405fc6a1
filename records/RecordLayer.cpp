#include "records/RecordLayer.h"

#include "core/ClientConfig.h"
#include "net/ISessionRecords.h"
#include "records/itemTrader.h"

#include <algorithm>
#include <cstring>

namespace {

class LogonRecords final : public ISessionRecords
{
public:
    void LogonAccepted(const OrderLogonIdentity& identity) override
    {
        CurrentTrader.id = identity.traderId;
        CurrentTrader.flags = identity.traderFlags;
        CurrentTrader.branchId = identity.branchId;
        const size_t length = std::min(identity.login.size(), sizeof CurrentTrader.login - 1);
        std::memcpy(CurrentTrader.login, identity.login.data(), length);
        CurrentTrader.login[length] = 0;
        CurrentTraderExt.traderId = identity.traderId;
    }

    void LogonRefused() override
    {
        CurrentTrader.login[0] = 0;
        CurrentTrader.flags = 0;
        CurrentTraderExt.agreementState = 0;
    }

    void QuoteLogonFinished() override { GetClientConfig().OnConnectFinished(); }
};

LogonRecords g_logonRecords;

} // namespace

void InstallRecordLayer()
{
    SetSessionRecords(&g_logonRecords);
}

void UninstallRecordLayer()
{
    SetSessionRecords(nullptr);
}
