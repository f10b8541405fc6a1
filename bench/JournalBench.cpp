// The day's journals on busy days, in a Log folder on the disk the program's home is on.
// Every figure is of the code this file is built from: build it from the code before too
// and run the two one after the other on one core for the table old against new.
//
//   burst   - a day's journal already holding N order events (5,000, 50,000, 100,000 and
//             250,000) takes 5,000 more as fast as they come (a mass cancel answered at
//             once), the main frame's one-second timer asking for the deferred save at each
//             second of the clock meanwhile; then what still waits is written.
//   singles - the same days take one event a second, five of them, the timer half-way
//             between two.
//             Counters of both: the thread's CPU and the clock's milliseconds per record,
//             the longest single call (a record or the timer: a turn the event loop waits
//             for), the longest a record waited between its arrival and the disk (what a
//             kill at the worst moment loses), and the day's file size.
//   logon   - the logon's work on the journals over a day of 250,000 order events and
//             1,000 mails: both journals opened and the mail list read back, the event
//             loop turning until the mails are listed.
//   log tab - the trade manager opened over that day: the event loop turning until its
//             log tab holds its rows (the newest of the day's events).
//             Counters of both: the longest turn of the event loop and the clock's
//             seconds until done.
#include "bench/Comparison.h"
#include "bench/TurnWatch.h"
#include "client/managers/trade/ViewOrders.h"
#include "core/ClientConfig.h"
#include "core/DBLogHelper.h"
#include "core/DBMailHelper.h"
#include "core/time/TimeHelper.h"
#include "records/RecordLayer.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrlEx.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <pugixml.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kTrader = 12;
constexpr int kBurstRecords = 5000;
constexpr int kSingles = 5;
constexpr int kLogonDay = 250000;
constexpr int kMails = 1000;

using Clock = std::chrono::steady_clock;

std::time_t DayStart()
{
    return GetMarketTimer().GetDayStart();
}

// A cancel answered by the order server, as the order connection journals it. Every
// record of the bench is written in as many bytes.
OrderActiveEntry Cancel(int n)
{
    OrderActiveEntry entry;
    entry.accountId = 5001;
    entry.traderId = kTrader;
    entry.orderId = 100000 + n;
    entry.price = 12.5;
    entry.quantity = 100;
    entry.route = "ARCA";
    entry.symbol = "ALC01";
    entry.flags = 0x0105;
    entry.logTime = static_cast<int32_t>(DayStart() + 34200 + n % 23400);
    entry.note = "Canceled";
    entry.entererId = kTrader;
    return entry;
}

// The lines of one record as the journal writes them.
std::string RecordText(const OrderActiveEntry& entry)
{
    pugi::xml_document document;
    pugi::xml_node record = document.append_child("OrderActive");
    const auto child = [&record](const char* name, const std::string& text) {
        record.append_child(name).append_child(pugi::node_pcdata).set_value(text.c_str());
    };
    char price[32];
    std::snprintf(price, sizeof price, "%f", entry.price);
    child("accid", std::to_string(entry.accountId));
    child("trid", std::to_string(entry.traderId));
    child("orderid", std::to_string(entry.orderId));
    child("price", price);
    child("qty", std::to_string(entry.quantity));
    child("route", entry.route);
    child("secsym", entry.symbol);
    child("flag", std::to_string(entry.flags));
    child("logtime", std::to_string(entry.logTime));
    child("localtime", "2026-03-05 14:07:03");
    child("note", entry.note);
    child("entrid", std::to_string(entry.entererId));
    child("origoid", "0");
    child("origtkn", "0");
    std::ostringstream text;
    record.print(text, "    ", pugi::format_indent, pugi::encoding_utf8, 2);
    return text.str();
}

std::string DayName(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    char name[64];
    std::snprintf(name, sizeof name, format, today.tm_year + 1900, today.tm_mon + 1, today.tm_mday);
    return name;
}

const std::string kHead = "<?xml version=\"1.0\" encoding=\"ASCII\" standalone=\"yes\" ?>\n";

// Today's order journal holding `records` events, made once per count.
const std::string& DayFile(int records)
{
    static std::map<int, std::pair<std::unique_ptr<QTemporaryDir>, std::string>> made;
    auto& [folder, path] = made[records];
    if (folder)
        return path;
    folder = std::make_unique<QTemporaryDir>();
    path = folder->path().toStdString() + "/" + DayName("LogOrderActive%04d%02d%02d.xml");
    std::ofstream out(path, std::ios::binary);
    out << kHead << "<LogOrderActive>\n    <OrderActives>\n";
    for (int n = 0; n < records; ++n)
        out << RecordText(Cancel(n));
    out << "    </OrderActives>\n</LogOrderActive>\n";
    return path;
}

// Today's mail journal holding `mails` mails dated now.
std::string MailDay(int mails)
{
    std::string text = kHead + "<LogMail>\n    <Mails>\n";
    const std::string date = std::to_string(std::time(nullptr));
    for (int n = 0; n < mails; ++n)
        text += "        <Mail>\n            <From>desk</From>\n            <To>trader</To>\n            <ID>" +
                std::to_string(n + 1) + "</ID>\n            <Flag>0</Flag>\n            <Priority>1</Priority>\n"
                "            <Title>Notice</Title>\n            <Text1>Markets open at 9:30</Text1>\n"
                "            <Text2></Text2>\n            <Text3></Text3>\n            <Text4></Text4>\n"
                "            <Date>" + date + "</Date>\n        </Mail>\n";
    return text + "    </Mails>\n</LogMail>\n";
}

// A program home whose Log folder holds a copy of today's order journal of `records`.
std::unique_ptr<QTemporaryDir> Home(int records, std::string& directory)
{
    auto home = std::make_unique<QTemporaryDir>();
    directory = home->path().toStdString() + "/";
    std::filesystem::create_directory(directory + "Log");
    const std::string& day = DayFile(records);
    const std::string copy = directory + "Log/" + std::filesystem::path(day).filename().string();
    std::filesystem::copy_file(day, copy);
    // On the disk before the case starts, as a day's earlier records are: the journal's
    // first write then does not also carry the copy to the disk.
    const int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return home;
}

off_t SizeOf(const std::string& path)
{
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 ? info.st_size : 0;
}

// Records reaching the file: how long each waited since it was journalled.
class DiskWatch
{
public:
    explicit DiskWatch(const std::string& path)
        : m_path(path)
        , m_daySize(SizeOf(path))
        , m_recordBytes(off_t(RecordText(Cancel(0)).size()))
    {
    }

    void Journalled() { m_times.push_back(Clock::now()); }

    // Looks at the file; false when it holds what no whole number of records makes.
    bool Look()
    {
        const off_t grown = SizeOf(m_path) - m_daySize;
        if (grown % m_recordBytes != 0)
            return false;
        const auto now = Clock::now();
        for (auto onDisk = size_t(grown / m_recordBytes); m_written < onDisk && m_written < m_times.size(); ++m_written)
            m_longestWait = std::max(m_longestWait, bench::Seconds(now - m_times[m_written]));
        return true;
    }

    bool AllWritten() const { return m_written == m_times.size(); }
    double LongestWait() const { return m_longestWait; }
    double DayMegabytes() const { return double(m_daySize) / 1e6; }

private:
    std::string m_path;
    off_t m_daySize;
    off_t m_recordBytes;
    std::vector<Clock::time_point> m_times;
    size_t m_written = 0;
    double m_longestWait = 0;
};

// One record or timer call of the journal: a turn the event loop waits for.
struct Calls
{
    double longest = 0;

    template <class Call>
    void Time(Call call)
    {
        const auto before = Clock::now();
        call();
        longest = std::max(longest, bench::Seconds(Clock::now() - before));
    }
};

// What the records of a case cost.
struct RecordFigures
{
    double cpu = 0;
    double wall = 0;
    double longestWait = 0;
    double dayMegabytes = 0;
    int64_t records = 0;
    Calls calls;
};

// Journals records into a fresh copy of the day (its size the case's argument); false
// when the file does not hold what was journalled.
using Journalling = std::function<bool(DBLogHelper& journal, DiskWatch& disk, int dayRecords, RecordFigures& figures)>;

void RecordRuns(benchmark::State& state, int perRun, const Journalling& journalling)
{
    const int dayRecords = static_cast<int>(state.range(0));
    RecordFigures figures;
    for (auto _ : state) {
        state.PauseTiming();
        std::string directory;
        const auto home = Home(dayRecords, directory);
        auto journal = std::make_unique<DBLogHelper>();
        journal->Open(directory);
        DiskWatch disk(journal->Path());
        state.ResumeTiming();

        const bool whole = journalling(*journal, disk, dayRecords, figures);
        figures.records += perRun;
        figures.longestWait = std::max(figures.longestWait, disk.LongestWait());
        figures.dayMegabytes = disk.DayMegabytes();

        state.PauseTiming();
        journal.reset();
        state.ResumeTiming();
        if (!whole || !disk.AllWritten()) {
            state.SkipWithError("the file does not hold the records journalled");
            return;
        }
    }
    if (figures.records == 0)
        return;
    state.counters["cpu_ms_per_record"] = figures.cpu * 1e3 / double(figures.records);
    state.counters["wall_ms_per_record"] = figures.wall * 1e3 / double(figures.records);
    state.counters["longest_call_ms"] = figures.calls.longest * 1e3;
    state.counters["longest_wait_s"] = figures.longestWait;
    state.counters["day_file_mb"] = figures.dayMegabytes;
    bench::SetUnits(state, perRun);
}

void Burst(benchmark::State& state)
{
    RecordRuns(state, kBurstRecords, [](DBLogHelper& journal, DiskWatch& disk, int dayRecords, RecordFigures& figures) {
        const auto started = Clock::now();
        auto nextTick = started + std::chrono::seconds(1);
        const double cpuStarted = bench::ThreadCpuSeconds();
        bool whole = true;
        for (int n = 0; n < kBurstRecords && whole; ++n) {
            disk.Journalled();
            figures.calls.Time([&] { journal.Append(Cancel(dayRecords + n)); });
            whole = disk.Look();
            if (Clock::now() >= nextTick) {
                figures.calls.Time([&] { journal.SaveDeferred(0); });
                whole = whole && disk.Look();
                nextTick += std::chrono::seconds(1);
            }
        }
        journal.WritePending();
        whole = whole && disk.Look();
        figures.cpu += bench::ThreadCpuSeconds() - cpuStarted;
        figures.wall += bench::Seconds(Clock::now() - started);
        return whole;
    });
}

void Singles(benchmark::State& state)
{
    RecordRuns(state, kSingles, [](DBLogHelper& journal, DiskWatch& disk, int dayRecords, RecordFigures& figures) {
        // The thread's time in the journal's calls, not in the waits between them.
        const auto timed = [&figures](auto call) {
            const double cpu = bench::ThreadCpuSeconds();
            const auto before = Clock::now();
            figures.calls.Time(call);
            figures.cpu += bench::ThreadCpuSeconds() - cpu;
            figures.wall += bench::Seconds(Clock::now() - before);
        };
        bool whole = true;
        const auto started = Clock::now();
        for (int n = 0; n < kSingles && whole; ++n) {
            const auto second = started + std::chrono::seconds(n);
            std::this_thread::sleep_until(second);
            disk.Journalled();
            timed([&] { journal.Append(Cancel(dayRecords + n)); });
            whole = disk.Look();
            std::this_thread::sleep_until(second + std::chrono::milliseconds(500));
            timed([&] { journal.SaveDeferred(0); });
            whole = whole && disk.Look();
        }
        timed([&] { journal.WritePending(); });
        return whole && disk.Look();
    });
}

size_t ListedMails()
{
    size_t count = 0;
    IntlistNode* node = nullptr;
    for (GetClientConfig().mailList.GetHead(node); node; Intlist::GetNext(node))
        ++count;
    return count;
}

// Turns the event loop until `done`; false after two minutes.
template <class Done>
bool TurnUntil(Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 120000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void Logon(benchmark::State& state)
{
    std::string directory;
    const auto home = Home(kLogonDay, directory);
    {
        std::ofstream out(directory + "Log/" + DayName("LogMail%04d%02d%02d.xml"), std::ios::binary);
        out << MailDay(kMails);
    }
    TimeHelper::GetInstance().SetTodayStart(std::time(nullptr) - 3600);
    bench::TurnWatch watch;
    bench::TurnFigures logon;
    double seconds = 0;
    for (auto _ : state) {
        GetClientConfig().FreeMails();
        QElapsedTimer clock;
        clock.start();
        watch.Start();
        QTimer::singleShot(0, [&directory] {
            DBLogHelper::GetInstance().Open(directory);
            DBMailHelper::GetInstance().Open(directory);
            GetClientConfig().LoadMails(kTrader);
        });
        const bool listed = TurnUntil([] { return ListedMails() == size_t(kMails); });
        logon.Add(watch);
        seconds += double(clock.nsecsElapsed()) * 1e-9;
        if (!listed) {
            state.SkipWithError("the mails were not listed");
            return;
        }
    }
    logon.Write(state);
    state.counters["until_done_s"] = seconds / double(state.iterations());
}

void LogTab(benchmark::State& state)
{
    std::string directory;
    const auto home = Home(kLogonDay, directory);
    InstallRecordLayer();
    CurrentTrader.id = kTrader;
    DBLogHelper::GetInstance().Open(directory);
    bench::TurnWatch watch;
    bench::TurnFigures open;
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        watch.Start();
        auto view = std::make_unique<ViewOrders>();
        view->resize(1200, 500);
        view->OnInitialUpdate();
        view->show();
        const bool filled = TurnUntil([&view] { return view->LogGrid()->GetRowCount() == ViewOrders::kRowLimit; });
        open.Add(watch);
        seconds += double(clock.nsecsElapsed()) * 1e-9;
        view.reset();
        QApplication::processEvents();
        if (!filled) {
            state.SkipWithError("the log tab did not fill");
            return;
        }
    }
    open.Write(state);
    state.counters["until_done_s"] = seconds / double(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int day : {5000, 50000, 100000, 250000}) {
        const std::string days = std::to_string(day);
        bench::Compare({"journal/burst:5000_records_on_" + days, "burst", "record",
                        {"cpu_ms_per_record", "wall_ms_per_record", "longest_call_ms", "longest_wait_s"}},
                       {"5,000 order events journalled at once on a day of " + days + ", the one-second timer meanwhile",
                        Burst},
                       {}, [day](benchmark::internal::Benchmark* b) {
                           b->Arg(day)->Unit(benchmark::kMillisecond)->Iterations(2);
                       });
        bench::Compare({"journal/singles:one_a_second_on_" + days, "singles", "record",
                        {"cpu_ms_per_record", "wall_ms_per_record", "longest_call_ms", "longest_wait_s"}},
                       {"an order event a second on a day of " + days + ", the one-second timer between", Singles}, {},
                       [day](benchmark::internal::Benchmark* b) {
                           b->Arg(day)->Unit(benchmark::kMillisecond)->Iterations(1);
                       });
    }
    bench::Compare({"journal/logon:250000_events_1000_mails", "logon", "", {"longest_turn_ms", "until_done_s"}},
                   {"both journals opened and the mail list read, the event loop turning", Logon}, {},
                   [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->Iterations(2); });
    bench::Compare({"journal/log_tab:250000_events", "open", "", {"longest_turn_ms", "until_done_s"}},
                   {"the trade manager opened, the event loop turning until its log tab holds its rows", LogTab}, {},
                   [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->Iterations(2); });
    return bench::RunAll(argc, argv);
}
