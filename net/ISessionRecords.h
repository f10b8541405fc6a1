#pragma once

#include <cstdint>
#include <string>

// What the order logon reply carried about the user.
struct OrderLogonIdentity
{
    uint32_t traderId = 0;
    uint32_t traderFlags = 0;
    uint32_t branchId = 0; // 0 = firm level
    std::string name;      // at most 19 characters
    std::string login;     // the user name the logon was made with
};

// What the connections hand to the record layer above them. The record layer sets its
// implementation when it is installed; the null one keeps nothing.
class ISessionRecords
{
public:
    virtual ~ISessionRecords() = default;
    // The order server accepted the logon: the logged-in user's records take it over.
    virtual void LogonAccepted(const OrderLogonIdentity& identity) = 0;
    // The order server refused the logon: the logged-in user's login, flags, agreement
    // state and the server switches are cleared.
    virtual void LogonRefused() = 0;
    // The quote server accepted the logon: the session's records are reset and the
    // initial download starts.
    virtual void QuoteLogonFinished() = 0;
    // The order server reported the initial download complete (once per download).
    virtual void DownloadFinished() {}
};

ISessionRecords& SessionRecords();
// Makes `records` the one in force (the caller keeps ownership); null restores the null one.
void SetSessionRecords(ISessionRecords* records);
