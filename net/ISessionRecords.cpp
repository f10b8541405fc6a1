/*
 * Routes logon results to the installed record layer through one global pointer, which never holds
 * null.
 */
#include "net/ISessionRecords.h"

namespace {

// DownloadFinished is left out because the interface already gives it an empty body.
class NullSessionRecords final : public ISessionRecords
{
public:
    void LogonAccepted(const OrderLogonIdentity&) override {}
    void LogonRefused() override {}
    void QuoteLogonFinished() override {}
};

NullSessionRecords g_nullRecords;
ISessionRecords* g_records = &g_nullRecords;

} // namespace

ISessionRecords& SessionRecords()
{
    return *g_records;
}

void SetSessionRecords(ISessionRecords* records)
{
    g_records = records ? records : &g_nullRecords;
}
