#include "records/RecordLayer.h"

#include "core/ClientConfig.h"
#include "net/ISessionRecords.h"
#include "net/order/CSocketOrderServer.h"
#include "records/QuoteDecoders.h"
#include "records/ServerSwitches.h"
#include "records/itemMail.h"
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
        g_FlatOutSwitch = 0;
        g_StopOutSwitch = 0;
    }

    void QuoteLogonFinished() override { GetClientConfig().OnConnectFinished(); }
};

LogonRecords g_logonRecords;

// The messages read by the records of this layer.
const struct
{
    uint16_t code;
    int (*read)(const uint8_t* packet);
} kReaders[] = {
    {21, ReadServerSwitch},
    {2010, ReceiveMail},
    {2021, ReadServerText},
};

} // namespace

void InstallRecordLayer()
{
    SetSessionRecords(&g_logonRecords);
    for (const auto& reader : kReaders)
        g_OrderServer.SetRecordHandler(reader.code, [read = reader.read](const uint8_t* packet) { read(packet); });
    InstallQuoteDecoders();
}

void UninstallRecordLayer()
{
    SetSessionRecords(nullptr);
    for (const auto& reader : kReaders)
        g_OrderServer.SetRecordHandler(reader.code, nullptr);
    UninstallQuoteDecoders();
}
