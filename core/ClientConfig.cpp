/*
 * Fills the client's one configuration object at start-up and answers small lookups from it. Init
 * opens the settings file, then the action log, then the two journals, and after that copies
 * settings into members; of these, only a settings file that does not open stops the start-up. The
 * route tests combine the ECN map loaded there with fixed name lists. Basket order ids keep using
 * the settings file later: IDConfig holds the day and its counter, while an open batch hands out
 * ids from a block held in memory.
 */
#include "core/ClientConfig.h"

#include "VersionInfo.h"

#include "core/time/TimeHelper.h"
#include "core/ActionLog.h"
#include "core/DBHelper.h"
#include "core/DBLogHelper.h"
#include "core/DBMailHelper.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "core/SettingNumber.h"
#include "core/text/strfuncs.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

bool IsOneOf(const std::string& route, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return route == name; });
}


} // namespace

// Calling GetActionLog here completes the log before this object is complete. Static objects are
// destroyed in reverse order, so the log still exists when the destructor closes it.
ClientConfig::ClientConfig()
    : actionLog(GetActionLog())
{
    // Until Init reads the version block: the same product version.
    versionText = VARENTA_PRODUCT_VERSION;
}

ClientConfig::~ClientConfig()
{
    actionLog.Close();
}

void ClientConfig::ReadGlobalDefaultOrders()
{
    DBHelper& db = DBHelper::GetInstance();
    // An empty setting means no default, whatever was read or adopted before.
    defOrderOther.Reset();
    defOrderListed.Reset();
    defOrderOption.Reset();
    // The last letter of the key picks the kind of order: Q for other stocks, N for listed stocks,
    // O for options.
    defOrderOther.FromString(db.GetValue("DEFORDQ", "Global"));
    defOrderListed.FromString(db.GetValue("DEFORDN", "Global"));
    defOrderOption.FromString(db.GetValue("DEFORDO", "Global"));
}

int ClientConfig::Init()
{
    GetModuleInfo();

    // What the settings report before the action log opens (what saves cut short left)
    // reaches it once it does.
    actionLog.KeepUntilOpen();
    DBHelper& db = DBHelper::GetInstance();
    // Everything below reads from the open settings. On failure, closing the log ends the keeping
    // and drops the lines held so far, so the reason reaches the user through the message alone.
    if (!db.Open(programDirectory)) {
        actionLog.Close();
        ShowMessage("Please reinstall your front end or call support! QelConfig.xml Error!\n" + db.Problem());
        return -1;
    }
    db.ClearJournalSections();
    // The action log opens before the journals, so that what they report reaches it.
    // What cannot be written in the Log folder is told, as at each logon.
    if (actionLog.Open(programDirectory) != 1)
        ShowMessage("temp log can not be opened, Please check!\n" + actionLog.Problem());
    std::string version = versionText;
    std::replace(version.begin(), version.end(), ',', '.');
    actionLog.Write(1, "Version %s Client Init..", version.c_str());
    if (DBLogHelper::GetInstance().Open(programDirectory) != 1)
        ShowMessage("LogOrderActive.xml Error!\n" + DBLogHelper::GetInstance().Problem());
    if (DBMailHelper::GetInstance().Open(programDirectory) != 1)
        ShowMessage("LogMail.xml Error!\n" + DBMailHelper::GetInstance().Problem());

    const LanguageSetting language = ReadLanguageSetting();
    Globalization::GetInstance().Load(language.useEnglish, language.typeCode, programDirectory);

    uiVersion = db.GetIntDef("VERSION", "ID", 2);
    otcRuleU = db.GetValue("MargOTCBB", "U");
    if (otcRuleU.empty())
        otcRuleU = "Cash";
    otcRuleV = db.GetValue("MargOTCBB", "V");
    if (otcRuleV.empty())
        otcRuleV = "Cash";

    ReadHeartbeat();

    // Any nonzero number counts as 1, negative ones included.
    ecnSign = db.GetInt("ECNCFG", "SIGN") != 0 ? 1 : 0;
    ecnIgnoreOn = db.GetInt("ECNCFG", "IsIgnore");
    // Reads IGNORE0 to IGNORE4, one for each array element, and cuts each to four characters, the
    // width of a packed route code.
    for (size_t i = 0; i < ecnIgnoreCodes.size(); ++i)
        ecnIgnoreCodes[i] = db.GetValue("ECNCFG", "IGNORE" + std::to_string(i)).substr(0, 4);
    isbNumber = db.GetInt("ECNCFG", "ISBNUM");
    acaNumber = db.GetInt("ECNCFG", "ACANUM");
    db.LoadEcnList(ecnNames);

    l2Grid = db.GetInt("Level2", "Grid");
    for (size_t i = 0; i < l2BandColours.size(); ++i)
        l2BandColours[i] = static_cast<uint32_t>(db.GetInt("L2Color", "Brand" + std::to_string(i)));
    l2Font = db.GetValue("Level2", "Font").substr(0, 49);
    l2ColorBand = db.GetDouble("Level2", "ColorBand");

    // The symbol table is created and its special-maintenance set loaded here.

    ReadGlobalDefaultOrders();

    defOrderFlags = db.GetInt("DEFORDFLG", "Global");
    defOrderPcent = db.GetDouble("DEFORDPRG", "Pcent");
    defOrderDollar = db.GetDouble("DEFORDPRG", "Dollar");

    // The limit of 60 leaves room for a closing zero, hence the 59 characters the member allows.
    // Without a result the title stays as it was.
    if (auto title = db.GetValueBuf("Frame", "Title", 60))
        mainTitle = *title;
    if (auto define = db.GetValueBuf("EndKey", "Define", 50))
        endKeyDefine = *define;
    allRoutes = db.GetValue("TRADEWND", "AllRoutes");
    optionRoutes = db.GetValue("TRADEWND", "OptionRoutes");
    preferredRoutes = db.GetValue("TRADEWND", "PreferredRoutes");

    // The start-up loads the quote-analysis plug-in after this, then makes the alert engine.

    agreementHost = db.GetValue("AGREEMENT", "DOMAIN");
    agreementPort = db.GetInt("AGREEMENT", "PORT");
    cfdLabel = "CFD";
    return 0;
}

// Reading can also write: an empty ID is stored as "1" so that the next start finds a choice. "0"
// or "-3" selects the built-in English texts, "1" or "2" does not.
ClientConfig::LanguageSetting ClientConfig::ReadLanguageSetting()
{
    DBHelper& db = DBHelper::GetInstance();
    LanguageSetting setting;
    const std::string id = db.GetValue("LANGUAGE", "ID");
    if (id.empty()) {
        db.SetValue("LANGUAGE", "ID", "1");
        setting.useEnglish = false;
    } else {
        // An id that does not read counts as the 1 stored for an empty one.
        setting.useEnglish = SettingWhole(id, "LANGUAGE/ID", 1) <= 0;
    }
    setting.typeCode = db.GetValue("LANGUAGE", "TYPE_CODE");
    return setting;
}

void ClientConfig::ReadHeartbeat()
{
    // "interval|misses"; a number that cannot be read keeps its initial value.
    const std::string value = DBHelper::GetInstance().GetValue("Connection", "HeartBeat");
    // Without a bar, substr takes the whole text as the interval and the miss limit is left alone.
    const size_t bar = value.find('|');
    heartbeatInterval = SettingWhole(std::string_view(value).substr(0, bar), "Connection/HeartBeat", heartbeatInterval);
    if (bar != std::string::npos)
        heartbeatMissLimit =
            SettingWhole(std::string_view(value).substr(bar + 1), "Connection/HeartBeat", heartbeatMissLimit);
    // A number out of range is replaced by 10, not moved to the nearest bound: "3|200" ends as 10
    // and 10, while "30|5" is kept as written.
    if (heartbeatInterval < 5 || heartbeatInterval > 100)
        heartbeatInterval = 10;
    if (heartbeatMissLimit < 3 || heartbeatMissLimit > 100)
        heartbeatMissLimit = 10;
}

int ClientConfig::IsEcnRoute(const std::string& route) const
{
    return ecnNames.count(route) ? 1 : 0;
}

// A code that fills all four bytes has no closing zero, so strnlen stops the read at the fourth.
// The bytes 'A', 'B', 0, 'C' are looked up as "AB".
int ClientConfig::IsEcnRouteCode(const char code[4]) const
{
    return IsEcnRoute(std::string(code, strnlen(code, 4)));
}

int ClientConfig::IsExchangeRoute(const std::string& route)
{
    return IsOneOf(route, {"ISI", "DOT", "HELF", "ARCX", "ARCA", "ARCB"}) ? 1 : 0;
}

int ClientConfig::IsNasdaqRoute(const std::string& route)
{
    return IsOneOf(route, {"SMTG", "SOES", "INET", "ISLD", "NSDQ"}) ? 1 : 0;
}

int ClientConfig::IsOesoRoute(const std::string& route)
{
    return route == "OESO" ? 1 : 0;
}

// What is left after the other classes, so the answer depends on the ECN map: until Init has
// loaded it, an ECN name missing from the fixed lists counts as a market maker. An empty route
// belongs to no class and gives 0.
int ClientConfig::IsMMRoute(const std::string& route) const
{
    if (route.empty())
        return 0;
    return IsEcnRoute(route) || IsExchangeRoute(route) || IsNasdaqRoute(route) || IsOesoRoute(route) ? 0 : 1;
}

// Case is ignored for the lookup only: 'c' gives "CBO", but an unlisted 'z' comes back as "z", not
// "Z".
std::string ClientConfig::GetOptionExchangeName(char letter)
{
    switch (UpperAscii(letter)) {
    case 'A': return "NSE";
    case 'B': return "BOE";
    case 'C': return "CBO";
    case 'H': return "IST";
    case 'I': return "ISE";
    case 'M': return "MOE";
    case 'N': return "ACA";
    case 'Q': return "NSD";
    case 'T': return "NBX";
    case 'W': return "CC2";
    case 'X': return "PSE";
    default: return std::string(1, letter);
    }
}

int ClientConfig::IsTestSymbol(const std::string& symbol)
{
    if (symbol.find("TEST") != std::string::npos)
        return 1;
    // The size test must come first, since compare throws when the text is shorter than its start
    // position. "ZVZZT" matches from its third letter; "ZZT" alone does not. Both tests are
    // case-sensitive.
    return symbol.size() == 5 && symbol.compare(2, 3, "ZZT") == 0 ? 1 : 0;
}

// The codes are Winsock numbers, so a POSIX errno such as 111 gets the default text, as does
// 10061, Winsock's refused connection. The texts are literals that the caller must not free.
const char* ClientConfig::GetSocketErrorText(int code)
{
    switch (code) {
    case 10014: return "The lpSockAddrLen argument was invalid: the lpSockAddr buffer was too small to accommodate the peer address.";
    case 10022: return "The socket has not been bound with Bind.";
    case 10024: return "No more file descriptors are available.";
    case 10035: return "The socket is marked as nonblocking and the ReceiveFrom operation would block.";
    case 10036: return "A blocking Windows Sockets operation is in progress.";
    case 10038: return "The descriptor is not a socket.";
    case 10040: return "The datagram was too large to fit into the specified buffer and was truncated.";
    case 10041: return "The specified port is the wrong type for this socket.";
    case 10043: return "The specified port is not supported.";
    case 10044: return "The specified socket type is not supported in this address family.";
    case 10045: return "MSG_OOB was specified, but the socket is not of type SOCK_STREAM.";
    case 10047: return "The specified address family is not supported.";
    case 10048: return "The specified address is already in use. (See the SO_REUSEADDR socket option under SetSockOpt.)";
    case 10050: return "The Windows Sockets implementation detected that the network subsystem failed";
    case 10053: return "The virtual circuit was aborted due to timeout or other failure.";
    case 10054: return "The virtual circuit was reset by the remote side. ";
    case 10055: return "No buffer space is available. The socket cannot be created.";
    case 10057: return "The socket is not connected (SOCK_STREAM only).";
    case 10058: return "The socket has been shut down; it is not possible to call ReceiveFrom on a socket after ShutDown has been invoked with nHow set to 0 or 2.";
    case 10093: return "A successful AfxSocketInit must occur before using this API.";
    default: return "Can't connect to server!";
    }
}

namespace {

// The market day as the IDConfig section writes it, MMDDYYYY.
std::string BasketIdDay()
{
    // The day is taken from the market clock's day start, not from the moment of the call. The
    // text must keep this exact form because it is compared as a string with the stored Date; the
    // 7th of March begins "0307".
    const std::time_t dayStart = GetMarketTimer().GetDayStart();
    std::tm tm{};
    localtime_r(&dayStart, &tm);
    char day[40];
    std::snprintf(day, sizeof day, "%02d%02d%04d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
    return day;
}

// The attribute may be missing, as it is after a change of day removes it, and pugixml ignores a
// value set on an empty attribute handle. It is therefore appended first.
void SetBasketIdCounter(pugi::xml_node ids, int value)
{
    pugi::xml_attribute counter = ids.attribute("BasketOrderID");
    if (!counter)
        counter = ids.append_attribute("BasketOrderID");
    counter.set_value(value);
}

} // namespace

// Outside a batch, a stored 41 for today gives id 42 and saves 42. Inside a batch the same call
// returns 42 but saves 141, and the following calls hand out 43 to 141 without touching the file.
int ClientConfig::AllocBasketOrderID()
{
    const std::string day = BasketIdDay();
    DBHelper& db = DBHelper::GetInstance();
    if (!db.FindSection("IDConfig"))
        return 0;
    BasketIdBlock& block = m_basketBlock;
    // The day is compared on each call, so a batch still open when the market day changes leaves
    // its old block and reserves a new one.
    if (m_basketBatches > 0 && block.day == day && block.next <= block.end) {
        block.last = block.next++;
        return block.last;
    }

    // The counter is the file's as it now is: another program of the folder takes ids
    // from it too.
    int id = 1;
    db.SaveChange([&] {
        pugi::xml_node ids = db.FindSection("IDConfig");
        const pugi::xml_attribute date = ids.attribute("Date");
        // A missing or different date starts a new day: the old counter goes with the old date,
        // and id keeps its initial 1.
        if (!date || day != date.value()) {
            ids.remove_attribute("Date");
            ids.remove_attribute("BasketOrderID");
            ids.append_attribute("Date").set_value(day.c_str());
        } else {
            const int last = SettingWhole(ids.attribute("BasketOrderID").value(), "IDConfig/BasketOrderID", 0);
            // A hand-edited counter at the limit starts again rather than overflow.
            id = last < INT_MAX ? last + 1 : 1;
        }
        int saved = id;
        // The block starts after the id returned by this call, which is why last is already set to
        // that id. If the batch ended now, the counter would go back to it.
        if (m_basketBatches > 0) {
            saved = id <= INT_MAX - (kBasketIdBlock - 1) ? id + (kBasketIdBlock - 1) : INT_MAX;
            block = {day, id + 1, saved, id};
        }
        SetBasketIdCounter(ids, saved);
        return true;
    });
    return id;
}

// Runs when the outermost batch ends. If ids 42 to 141 were reserved and 45 was the last one used,
// the counter goes from 141 back to 45 and the next id is 46.
void ClientConfig::EndBasketIdBatch()
{
    // The block is emptied before any return, so a later batch cannot continue with ids that are
    // given back here.
    const BasketIdBlock block = std::exchange(m_basketBlock, BasketIdBlock{});
    if (block.day.empty() || block.next > block.end)
        return; // no block, or one used up: the file already holds its last id
    // Give back the unused rest of the block, unless the file has moved on since.
    DBHelper& db = DBHelper::GetInstance();
    // The counter is lowered only if the file still shows this block's day and end. If another
    // program has since taken ids beyond 141, say, writing 45 would hand those out again, so the
    // callback returns false and changes nothing.
    db.SaveChange([&] {
        pugi::xml_node ids = db.FindSection("IDConfig");
        if (!ids || block.day != ids.attribute("Date").value()
            || StoredWhole(ids.attribute("BasketOrderID").value()) != block.end)
            return false;
        SetBasketIdCounter(ids, block.last);
        return true;
    });
}

// Holds a reference to the configuration, which must outlive the batch. Opening one reserves
// nothing; the first id asked for does.
ClientConfig::BasketIdBatch::BasketIdBatch(ClientConfig& config)
    : m_config(config)
{
    ++m_config.m_basketBatches;
}

// The count drops before the test, so an inner batch ending leaves the block to the outer one.
ClientConfig::BasketIdBatch::~BasketIdBatch()
{
    if (--m_config.m_basketBatches == 0)
        m_config.EndBasketIdBatch();
}

// Built on the first call and destroyed at program exit; C++ guarantees a single construction even
// if threads make that first call together.
ClientConfig& GetClientConfig()
{
    static ClientConfig config;
    return config;
}
