#pragma once

#include "core/Config.h"
#include "core/DefOrderCfg.h"
#include "core/HotkeyTranslation.h"
#include "core/IAlertEngine.h"
#include "core/mem/Intlist.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class ActionLog;
class RouteCfg;
struct QuoteAnalyserEntries;
struct itemMail;
struct itemOrderEvent;

// The one configuration and session object of the client: the settings read at
// start-up, the session values of the logon, the shared objects and small lookups.
//
// Members that join later, with the code that owns their types:
//   symbolTable (the market lists).
// Their Init steps are marked in ClientConfig::Init; Cleanup frees them at exit as
// they join (each adds its step).
class ClientConfig : public Config
{
public:
    // One server of the logon reply's list.
    struct ServerEntry
    {
        uint8_t kind = 0;
        uint32_t address = 0; // IPv4, first number in the lowest byte
        uint16_t port = 0;
    };

    // The language choice of the settings, as the language loader takes it.
    struct LanguageSetting
    {
        bool useEnglish = true; // built-in English texts
        std::string typeCode;   // as written; the loader checks it before it names a file
    };

    static constexpr int kMaxServers = 100;
    static constexpr uint32_t kGrey = 100 | 100 << 8 | 100 << 16; // 0x00BBGGRR

    ClientConfig();
    ~ClientConfig() override;
    ClientConfig(const ClientConfig&) = delete;
    ClientConfig& operator=(const ClientConfig&) = delete;

    // Start-up of the core: 0 when start-up may go on, -1 (after telling the user)
    // when the settings file cannot be loaded.
    int Init();

    // The three global default orders as the settings file stores them (DEFORDQ, DEFORDN,
    // DEFORDO "Global"). Start-up reads them, and so does every logon before it adopts
    // the trader's account, so that one user's adopted account or fallback never
    // reaches the next user.
    void ReadGlobalDefaultOrders();

    // LANGUAGE/ID and LANGUAGE/TYPE_CODE. An empty ID is written back as "1" and does
    // not select English; an ID of 0 or below does.
    LanguageSetting ReadLanguageSetting();

    // Route classes of a route name.
    int IsEcnRoute(const std::string& route) const;
    // The same for a route packed in four bytes, cut at the first zero byte.
    int IsEcnRouteCode(const char code[4]) const;
    static int IsExchangeRoute(const std::string& route);
    static int IsNasdaqRoute(const std::string& route);
    static int IsOesoRoute(const std::string& route);
    // A market-maker route: given, and none of the classes above.
    int IsMMRoute(const std::string& route) const;

    std::map<std::string, int>& GetEcnMap() { return ecnNames; }

    // Three-letter option exchange name of a one-letter code; other letters come back as themselves.
    static std::string GetOptionExchangeName(char letter);
    static int IsTestSymbol(const std::string& symbol);
    // Text of a socket error code of the quote connection's connect.
    static const char* GetSocketErrorText(int code);

    // --- logon bookkeeping and the initial download ---
    // Empties the download progress and enters the record kinds of the download, each
    // at 0: the kinds of a manager or administrator when `manager` is 1, of a plain
    // trader when 0.
    void ResetQueryFlags(int manager);
    // Applies a progress report of the order server: -1 when the code is not a kind of
    // the download (ignored, nothing logged); else 1 when every kind is now complete,
    // 0 when not.
    int ApplyDownloadProgress(uint16_t code, uint16_t value);
    // Every kind of the download is complete: 2 or more, route files 8 or more.
    bool IsDownloadComplete() const;
    // Keeps a line "id:name" of the route-id list; the first line of an id stays.
    // Returns 1 when kept, 0 when dropped (id outside 0..100, or already present).
    int AddRouteIdLine(const std::string& line);

    // The operations below reach the records and the connections, so they are defined
    // by the record layer (records/ClientConfigSession.cpp) and link with it.
    //
    // The quote logon succeeded: resets the session's records, lets the open windows
    // refresh and starts the initial download.
    void OnConnectFinished();
    // Announces the reset to the windows, then deletes every record of the session.
    // Returns 1.
    int ResetSessionData();
    // Sends the initial download's queries for the user's role. Returns 1.
    int OnLoginComplete();
    // The logged-in user's trader id.
    uint32_t GetTraderID() const;
    // Rebuilds the mail list from today's message journal and asks the order server
    // for the user's newer mails. Returns 1.
    int LoadMails(uint32_t traderId);
    // Appends the mail to the message journal (not to the mail list). Returns 1.
    int AppendMail(const itemMail& mail);
    // Journals an order event of an order the logged-in user entered; others are
    // ignored. Returns 1.
    int AppendOrderActive(const itemOrderEvent& event);
    // Sets the journal's Flag of every mail with the same sender, recipient and date.
    // Returns 1.
    int MarkMailFlag(const itemMail& mail);
    // unreadMail: 1 when a mail of the list has bit 1 (value 2) of its flag word set.
    int UpdateUnreadFlag();
    // Removes and deletes every mail of the list.
    void FreeMails();
    // The route tables the order server sends: 0 the regular one, 1 the CFD one (any
    // other value gives the regular one).
    RouteCfg& GetRouteCfg(int which);
    // The exit half below the shell: frees what the configuration object owns.
    // Returns 1.
    int Cleanup();

    // The next basket order id of the market day; 0 without IDConfig in the settings.
    // Outside a batch every id is saved to the settings file at once.
    int AllocBasketOrderID();
    int NewBasketOrderID() { return AllocBasketOrderID(); }

    // While a batch is open (a basket file being read), ids come from a block reserved
    // with one save of the settings file, and the batch's end saves the last id handed
    // out. A crash inside the batch leaves the block's end in the file, so no id of the
    // day is handed out twice. Batches nest; the outermost one ends the block.
    class BasketIdBatch
    {
    public:
        explicit BasketIdBatch(ClientConfig& config);
        ~BasketIdBatch();
        BasketIdBatch(const BasketIdBatch&) = delete;
        BasketIdBatch& operator=(const BasketIdBatch&) = delete;

    private:
        ClientConfig& m_config;
    };
    static constexpr int kBasketIdBlock = 100;

    std::map<int, std::string> routeIdLines; // route id 0..100 to its line text
    int32_t researchPanelOn = 1;
    std::map<int, int> downloadProgress; // message code to progress value
    std::string cfdLabel;
    std::string agreementHost;
    int32_t agreementPort = 0;
    std::string agreementPage;
    uint8_t agreementClosed = 0;
    ActionLog& actionLog;
    int32_t uiVersion = 0;
    int32_t tradeWndLinkage = 0;
    std::string otcRuleU = "Cash";
    std::string otcRuleV = "Cash";
    int32_t arrowKeys = 0;
    std::string serverLineLabel;
    std::string userName;
    std::string firmName;
    std::array<uint8_t, 20> scrambledPassword{};
    int32_t heartbeatInterval = 5;
    int32_t heartbeatMissLimit = 3;
    int32_t screenFileForm = 0;
    uint8_t serverCount = 0;
    std::array<ServerEntry, kMaxServers> serverList{};
    std::string mainTitle; // at most 59 characters
    int32_t leverageAlertLevel = 40;
    int32_t l2Grid = 0;
    std::string l2Font; // at most 49 characters
    double l2ColorBand = 0;
    int32_t ecnIgnoreOn = 1;
    std::array<std::string, 5> ecnIgnoreCodes; // at most 4 characters each
    std::array<uint32_t, 8> l2BandColours{kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey};
    int32_t tickerWindowLimit = 5;
    std::string endKeyDefine; // at most 49 characters
    // The route lists of the trading windows (TRADEWND), route names separated by CR LF:
    // every route, the option routes and the preferred routes the End key walks.
    std::string allRoutes;
    std::string optionRoutes;
    std::string preferredRoutes;
    // The global default orders: listed stocks (market 'A' or 'N'), other stocks, options.
    DefOrderCfg defOrderListed;
    DefOrderCfg defOrderOther;
    DefOrderCfg defOrderOption;
    int32_t defOrderFlags = 0;
    double defOrderPcent = 0;
    double defOrderDollar = 0;
    int32_t pnlUseAvgPx = 0;
    int32_t pnlUseYClosePx = 0;
    int32_t pnlUseL1AskBidPx = 0;
    int32_t pnlUseLastPx = 0;
    int32_t windowSequence = 0;
    Intlist mailList; // mail date to itemMail, ascending; the records are owned
    int32_t unreadMail = 0;
    double valueFactor = 1.1;
    double priceThreshold = 6.0;
    double orderFeeAllowance = 100.0;
    int32_t feeDisplayAll = 1;
    uint16_t orderCostPercent = 100;
    uint32_t logonReplyValue = 0; // kept from the logon reply; nothing reads it
    int32_t bpMultiplier = 2;
    int32_t overnightBpMultiplier = 2;
    std::map<std::string, int> ecnNames; // ECN route name to number
    int32_t ecnSign = 1;
    int32_t isbNumber = 0;
    int32_t acaNumber = 5;
    int32_t mouseClickMode = 0;
    int32_t acctTraderOrder = 0;
    // The loaded quote-analysis plug-in's entries (core/QuoteAnalyserEntries.h); null
    // while none is loaded. The quote decoders test it on every message.
    const QuoteAnalyserEntries* analyserModule = nullptr;
    // The hot-key table, read from "HotKey.cfg" when the configuration object is built
    // (before the settings file).
    HotkeyTranslation hotkeys;
    // The alert engine: made by the start-up before the login dialog, freed by Cleanup.
    std::unique_ptr<IAlertEngine> alertManager;

private:
    void ReadHeartbeat();
    void EndBasketIdBatch();

    // The basket id block of the open batch: ids next..end of the day, reserved in the
    // settings file; last is the last one handed out.
    struct BasketIdBlock
    {
        std::string day;
        int next = 0;
        int end = 0;
        int last = 0;
    };
    int m_basketBatches = 0;
    BasketIdBlock m_basketBlock;
};

// The process-wide configuration object.
ClientConfig& GetClientConfig();
