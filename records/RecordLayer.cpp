/*
 * Connects the record readers and delete routines to the order connection and the session reset.
 * Two constant tables drive this: one pairs message codes with reader functions, the other pairs
 * session kinds with delete functions. Installing walks both tables to register the entries, and
 * uninstalling walks the same tables to register null, so a new table row is covered in both
 * directions. The logon object writes accepted and refused logons into the global trader records,
 * and a received route file goes into one of two route configurations before its listeners are
 * told.
 */
#include "records/RecordLayer.h"

#include "core/ClientConfig.h"
#include "net/ISessionRecords.h"
#include "net/order/CSocketOrderServer.h"
#include "records/ChartLevel1.h"
#include "records/ClosingOrder.h"
#include "records/HistoryReports.h"
#include "records/ISessionScreens.h"
#include "records/IssueLists.h"
#include "records/QuoteDecoders.h"
#include "records/ReferenceDecoders.h"
#include "records/RecordSession.h"
#include "records/RouteCfg.h"
#include "records/SecInfo.h"
#include "records/UnsentOrders.h"
#include "records/ServerSwitches.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemBankAccount.h"
#include "records/itemBranch.h"
#include "records/itemDeal.h"
#include "records/itemMail.h"
#include "records/itemOrder.h"
#include "records/itemOrderEvent.h"
#include "records/itemPerson.h"
#include "records/itemPosition.h"
#include "records/itemScreenSaver.h"
#include "records/itemTicket.h"
#include "records/itemTrade.h"
#include "records/itemTrader.h"

#include <algorithm>
#include <cstring>

namespace {

// Receives the logon events through ISessionRecords and holds no data of its own; the results go
// to globals such as CurrentTrader and CurrentTraderExt.
class LogonRecords final : public ISessionRecords
{
public:
    void LogonAccepted(const OrderLogonIdentity& identity) override
    {
        CurrentTrader.id = identity.traderId;
        CurrentTrader.flags = identity.traderFlags;
        CurrentTrader.branchId = identity.branchId;
        // One byte of the field is kept for the terminator, so a longer login is cut instead of
        // running past the array.
        const size_t length = std::min(identity.login.size(), sizeof CurrentTrader.login - 1);
        std::memcpy(CurrentTrader.login, identity.login.data(), length);
        CurrentTrader.login[length] = 0;
        CurrentTraderExt.traderId = identity.traderId;
    }

    void LogonRefused() override
    {
        // The trader and branch ids keep their last values; an empty login is what marks that
        // nobody is logged on.
        CurrentTrader.login[0] = 0;
        CurrentTrader.flags = 0;
        CurrentTraderExt.agreementState = 0;
        g_FlatOutSwitch = 0;
        g_StopOutSwitch = 0;
    }

    void QuoteLogonFinished() override
    {
        GetIssueLists().ClearListSubscriptions();
        GetClientConfig().OnConnectFinished();
    }

    void DownloadFinished() override
    {
        // Unsent orders are reported before the listeners of the completed download run.
        ReportUnsentOrders();
        DownloadCompleted()();
    }
};

// Static lifetime, because SetSessionRecords is given its address and not a copy.
LogonRecords g_logonRecords;

// The messages read by the records of this layer.
const struct
{
    uint16_t code;
    int (*read)(const uint8_t* packet);
} kReaders[] = {
    {21, ReadServerSwitch},  {1000, ReadTrader},     {1002, ReadPosition}, {1102, ReadPositionHistory},     {1001, ReadAccount},      {1003, ReadAcctLinks},
    {1004, ReadBranch},      {1005, ReadRiskCtrl},   {1006, ReadLossCtrl},     {1010, ReadPerson},
    {1011, ReadAddresses},   {1020, ReadOrder},      {1021, ReadTrade},      {1022, ReadTicket}, {1023, ReadOrderEvent}, {1024, ReadNewOrderAck},   {1031, ReadDeals},      {1033, ReadRouteRule},  {2010, ReceiveMail},      {2014, ReadBankAccount},
    {2017, ReadServerScreens}, {2021, ReadServerText}, {2033, ReadTraderExt},
    {2003, ReadSecRecords},    {2005, ReadUntradableList}, {2016, ReadEssList},  {2030, ReadSecInfo},
};

// What the session reset deletes of this layer's kinds.
const struct
{
    SessionKind kind;
    // The row order here has no effect: each function is stored under its kind and the reset runs
    // in enum order, so Positions go before Orders although they are listed after them.
    int (*deleteAll)();
} kDeleteAlls[] = {
    {SessionKind::Branches, DeleteAllBranches},
    {SessionKind::Traders, DeleteAllTraders},
    {SessionKind::Accounts, DeleteAllAccounts},
    {SessionKind::AcctLinks, DeleteAllAcctLinks},
    {SessionKind::Orders, DeleteOrdersForRedownload},
    {SessionKind::Positions, DeleteAllPositions},
    {SessionKind::Trades, DeleteAllTrades},
    {SessionKind::Tickets, DeleteAllTickets},
    {SessionKind::RouteRules, DeleteAllRouteRules},
    {SessionKind::Addresses, DeleteAllAddresses},
    {SessionKind::Persons, DeleteAllPersons},
    {SessionKind::BankAccounts, DeleteAllBankAccounts},
    {SessionKind::ServerScreens, DeleteAllServerScreens},
    {SessionKind::TraderExtensions, DeleteAllTraderExts},
    {SessionKind::SecurityRecords, FreeAllSecInfos},
};

// Kind 2 selects configuration 1 and every other kind selects 0. The load comes first, so that
// listeners read the new content.
void LoadRouteFile(int kind, const uint8_t* bytes, int length)
{
    GetClientConfig().GetRouteCfg(kind == 2 ? 1 : 0).LoadFromServer(reinterpret_cast<const char*>(bytes), length);
    RouteFilesLoaded()(kind == 2 ? 1 : 0);
}

} // namespace

void InstallRecordLayer()
{
    SetSessionRecords(&g_logonRecords);
    // The handler captures a copy of the function pointer, and the reader's int result is dropped.
    for (const auto& reader : kReaders)
        g_OrderServer.SetRecordHandler(reader.code, [read = reader.read](const uint8_t* packet) { read(packet); });
    for (const auto& step : kDeleteAlls)
        SetSessionDeleteAll(step.kind, step.deleteAll);
    g_OrderServer.SetRouteFileLoader(LoadRouteFile);
    // An account that is not found counts as a requirement of 0.0.
    SetShortRequirementSource([](uint32_t accid) {
        const itemAccount* account = FindAccount(accid);
        return account ? account->GetShortRequirement() : 0.0;
    });
    LoadAcctTraderOrder();
    InstallQuoteDecoders();
    InstallReferenceDecoders();
    InstallChartLevel1();
}

// Orders are deleted directly with DeleteAllOrders, while the session reset uses
// DeleteOrdersForRedownload for the same kind.
void UninstallRecordLayer()
{
    // Nothing of this session's orders, their pending copies among them, outlives it.
    DeleteAllOrders();
    SetSessionRecords(nullptr);
    for (const auto& reader : kReaders)
        g_OrderServer.SetRecordHandler(reader.code, nullptr);
    for (const auto& step : kDeleteAlls)
        SetSessionDeleteAll(step.kind, nullptr);
    g_OrderServer.SetRouteFileLoader(nullptr);
    SetShortRequirementSource(nullptr);
    UninstallQuoteDecoders();
    UninstallReferenceDecoders();
    UninstallChartLevel1();
    ReleaseClosingQuotes();
}
