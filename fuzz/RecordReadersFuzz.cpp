// The master-data record readers on arbitrary bodies: the input is a role byte and a
// run of (reader byte, u16 body length, body) messages. Every message is dispatched;
// afterwards the stores, lookups, texts and pickers run over what was kept, and the
// session reset frees it all. Readers must stay inside their packets and keep every
// text terminated.
#include "core/ClientConfig.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/OrderMessageRun.h"
#include "net/order/CSocketOrderServer.h"
#include "records/RecordLayer.h"
#include "records/RouteCfg.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemBankAccount.h"
#include "records/itemBranch.h"
#include "records/itemPerson.h"
#include "records/itemScreenSaver.h"
#include "records/itemTrader.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint16_t kCodes[] = {1000, 1001, 1003, 1004, 1005, 1006, 1010, 1011, 1033, 2014, 2017, 2033};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SilentNotify silent;
    static const bool ready = [] {
        SetUserNotify(&silent);
        InstallRecordLayer();
        return true;
    }();
    (void)ready;
    if (size < 1)
        return 0;

    // The logged-in user: id 1, branch 1, the role and rights from the first byte.
    CurrentTrader = itemTrader();
    CurrentTrader.id = 1;
    CurrentTrader.branchId = 1;
    CurrentTrader.flags = 1u | (data[0] & 0x30u) | (data[0] & 0x40 ? itemTrader::kMgrViewOnly : 0);
    g_AcctTraderOrder = data[0] >> 7;

    DispatchOrderMessages(data + 1, size - 1, kCodes);

    ForEachTrader([](itemTrader& t) {
        Terminated(t.login);
        Terminated(t.password);
        Terminated(t.note);
        Check(t.id != 0);
        t.GetStatusText();
        t.GetRoleText();
    });
    ForEachBranch([](itemBranch& b) {
        Terminated(b.shortName);
        Terminated(b.name);
        Check(b.id != 0);
        b.GetText();
    });
    ForEachAccount([](itemAccount& a) {
        Terminated(a.main.name);
        Terminated(a.main.note);
        Terminated(a.main.bankAccount);
        Terminated(a.equity.code);
        Check(a.main.id != 0 && FindAccount(a.main.id) == &a);
        a.GetDisplayName();
        GetAccountTradersText(a.main.id).size() <= 499 ? void() : std::abort();
        CollectAccountTraders(a.main.id);
    });
    for (const itemAcctLink* link : GetAllAcctLinks()) {
        Check(FindAcctLink(link->traderId, link->accountId) == link);
        std::string text;
        GetAcctLinkText(*link, text);
        link->GetFlagsText();
    }
    const AccountChoices choices = GetAccountChoices();
    Check(choices.entries.empty() ? choices.selected == -1
                                  : choices.selected >= 0 && static_cast<size_t>(choices.selected) < choices.entries.size());
    for (const AccountChoice& entry : choices.entries)
        ParseAcctLinkText(entry.text);
    const BranchChoices branches = GetBranchChoices(1);
    Check(static_cast<size_t>(branches.selected) < branches.texts.size());
    for (const itemScreenSaver* screen : GetServerScreens())
        Check(screen->Name().size() <= 49);
    GetClientConfig().ResetSessionData();
    g_OrderServer.Disconnect(); // empties what the readers queued
    return 0;
}
