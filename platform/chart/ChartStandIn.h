#pragma once

#include "net/IChartLibrary.h"
#include "platform/chart/ChartRecords.h"

#include <QPointer>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ChartView;
class QByteArray;
class QIODevice;
class QWidget;

// Our stand-in for the outside chart library: its 26 entry points, charts that draw
// what they are given, and a log of every call. A chart handle is the chart's widget;
// a handle that is no chart of the library is logged and ignored (result 0). Texts
// are zero-terminated; arrays are read one record at a time up to the count given.
// User-interface thread only.
class ChartStandIn final : public IChartLibrary
{
public:
    static ChartStandIn& GetInstance();

    // --- library-wide ---
    void Chart_SetDefPath(const char* settingsFile, const char* drawingsFile);
    void Chart_SetLanguage(int id, int code);
    void Chart_SetVersion(const char* version);
    void Chart_SetCurrMktTime(uint32_t serverTime, int year, int month, int day, int hour, int minute,
                              int second) override;
    void Chart_SetLevel1Info(const char* symbol, const ChartLevel1Info& info, int mask) override;
    void Chart_AddPoint(const char* symbol, int kind, const chartlib::ChartBar* bars, int count);
    void Chart_GetData(const char* symbol, uint8_t kind, uint8_t mask, uint32_t from, uint32_t to,
                       const chartlib::ChartDataBar* bars, int count);
    void Chart_GetOrder(const char* symbol, int kind, uint8_t passOn, uint32_t from, uint32_t to,
                        const chartlib::ChartOrderInfo* orders, int count);
    void Chart_SendOrder(const chartlib::ChartOrderInfo& order);
    void Chart_SendPosition(const chartlib::ChartPositionInfo& position);
    void Chart_SetAccountName(const char* name);
    void Chart_SetAccount(const chartlib::ChartAccountInfo* accounts, int count);
    void Chart_SetComplexOrder(int mode);
    void Chart_LoadWatchList(const char* const* names, int count, int index);

    // The connections' and records' forms of the calls above.
    void Chart_AddPoint(const char* symbol, int kind, const ChartPoint* points, int count) override;
    void Chart_GetData(const char* symbol, uint8_t kind, uint8_t mask, uint32_t from, uint32_t to,
                       const ::ChartBar* bars, int count) override;
    void Chart_SendOrder(const ChartOrder& order) override;
    void Chart_SendPosition(const ChartPosition& position) override;

    // --- one chart ---
    // A chart in the first pane of `splitter` (or as the client of `frame`); its
    // requests go to `frame`.
    QWidget* Chart_CreateNew(QWidget* splitter, QWidget* frame, int id);
    QWidget* Chart_Create(QWidget* frame, int id);
    // Shows the symbol; the chart then asks its frame for the symbol's data and tells
    // it that its caption changed (both queued).
    int Chart_SetType(QWidget* chart, const char* symbol, int type, int interval);
    // Copies the symbol into `symbol` (100 bytes).
    int Chart_GetType(QWidget* chart, char* symbol, int* type, int* interval);
    // Copies the title, at most 51 characters, into `buffer` (52 bytes at least).
    int Chart_GetTitle(QWidget* chart, char* buffer);
    int Chart_RemoveData(QWidget* chart);
    // Non-zero while the chart fills a trading panel (symbol typing goes to the panel).
    int Chart_LoadInfoFromTradePanel(QWidget* chart);
    // The chart's settings as one self-delimiting block in a file or a memory file.
    int Chart_SaveSetting(QWidget* chart, QIODevice& file, int format);
    int Chart_LoadSetting(QWidget* chart, QIODevice& file, int format);
    int Chart_SaveSettingToBuffer(QWidget* chart, QByteArray& memory);
    int Chart_LoadSettingFromBuffer(QWidget* chart, const QByteArray& memory);
    void Chart_SetRoute(QWidget* chart, const char* route, const chartlib::ChartRouteInfo& info);

    // --- for tests and the status of the library ---
    // The calls, oldest first (the last kKeptCalls of them).
    std::vector<std::string> Calls() const;
    void ClearCalls() { m_callCount = 0; }
    static constexpr size_t kKeptCalls = 4096;
    // The charts alive, oldest first.
    std::vector<ChartView*> Charts() const;
    // The packed market time the charts ask up to (the wall clock until a logon sets it).
    uint32_t MarketTime() const;
    const std::vector<std::string>& WatchNames() const { return m_watchNames; }
    const std::vector<chartlib::ChartAccountInfo>& Accounts() const { return m_accounts; }
    const std::vector<chartlib::ChartOrderInfo>& Orders() const { return m_orders; }
    const std::vector<chartlib::ChartPositionInfo>& Positions() const { return m_positions; }
    // Forgets the orders and positions it was given: the program's records of the
    // session are gone (a logout that deletes them, or the next logon).
    void ForgetSession();
    int ComplexOrderMode() const { return m_complexOrder; }
    // Sets what Chart_LoadInfoFromTradePanel answers.
    void SetTradePanelInfo(int value) { m_tradePanelInfo = value; }

private:
    ChartStandIn() = default;
    struct CallLine
    {
        char text[128]; // the line, or a level-1 call's symbol
        bool level1 = false;
        int mask = 0;
        double last = 0;
    };
    // Keeps the line (cut to the log's width) without allocating once the log exists.
    void Log(std::string_view line);
    // Level 1 arrives with every quote: its line is kept as its parts and written out
    // only when the calls are read.
    void LogLevel1(std::string_view symbol, int mask, double last);
    CallLine& NextSlot();
    ChartView* Find(QWidget* chart, const char* call);
    QWidget* Make(QWidget* parent, QWidget* frame, const char* call);
    // A position's key: account, symbol and type.
    static std::string PositionKey(const chartlib::ChartPositionInfo& position);

    std::vector<CallLine> m_calls; // a ring of kKeptCalls lines
    size_t m_callNext = 0;
    size_t m_callCount = 0;
    std::vector<QPointer<ChartView>> m_charts;
    std::vector<std::string> m_watchNames;
    std::vector<chartlib::ChartAccountInfo> m_accounts;
    // Every order and position in the order first given, each found by its key: a
    // download hands over one after another, each replacing its earlier copy.
    std::vector<chartlib::ChartOrderInfo> m_orders;
    std::unordered_map<int32_t, size_t> m_orderAt;
    std::vector<chartlib::ChartPositionInfo> m_positions;
    std::unordered_map<std::string, size_t> m_positionAt;
    std::string m_settingsFile;
    std::string m_drawingsFile;
    std::string m_version;
    std::string m_accountName;
    int m_languageId = 0;
    int m_languageCode = 0;
    int m_complexOrder = 2;
    int m_tradePanelInfo = 0;
    int64_t m_marketOffset = 0; // server time minus this computer's time
    bool m_hasMarketTime = false;
};
