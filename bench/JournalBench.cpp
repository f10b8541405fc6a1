// The order-activity journal under a burst of order events (a mass cancel answered at
// once), in a Log folder on the disk the program's home is on.
//
//   burst - a day's journal already holding N records (5,000 and 50,000) takes 5,000
//           more as fast as they come, the main frame's one-second timer asking for the deferred save
//           at each second of the clock meanwhile; then what is still pending is
//           written. Counters: the thread's CPU seconds and the clock's seconds per
//           1,000 records, the whole-file writes of the burst, the longest single call
//           (a record or the timer's save: a turn the event loop waits for) in ms, and
//           the day's file size in MB before it. Run it on one core
//           beside the same bench built from the code before.
#include "bench/Comparison.h"
#include "bench/TurnWatch.h"
#include "core/DBLogHelper.h"

#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr int kBurstRecords = 5000;

// A cancel answered by the order server, as the order connection journals it.
OrderActiveEntry Cancel(int n)
{
    OrderActiveEntry entry;
    entry.accountId = 5001;
    entry.traderId = 12;
    entry.orderId = 100000 + n;
    entry.price = 12.5;
    entry.quantity = 100;
    entry.route = "ARCA";
    entry.symbol = "ALC01";
    entry.flags = 0x0105;
    entry.logTime = 34200 + n % 23400;
    entry.note = "Canceled";
    entry.entererId = 12;
    return entry;
}

// The inode of the file: every whole-file write puts a new file in its place.
ino_t InodeOf(const std::string& path)
{
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// A program home whose Log folder holds today's journal of `records` records, made once
// per count; each run copies it.
std::string DayFile(int records)
{
    static std::map<int, std::pair<std::unique_ptr<QTemporaryDir>, std::string>> made;
    auto& [home, path] = made[records];
    if (home)
        return path;
    home = std::make_unique<QTemporaryDir>();
    path = [&] {
        const std::string directory = home->path().toStdString() + "/";
        std::filesystem::create_directory(directory + "Log");
        DBLogHelper journal;
        journal.Open(directory);
        journal.Append(Cancel(0));
        pugi::xml_node list = journal.FindSection("OrderActives");
        const pugi::xml_node first = list.first_child();
        for (int n = 1; n < records; ++n)
            list.append_copy(first).child("orderid").text().set(100000 + n);
        journal.WritePending();
        return journal.Path();
    }();
    return path;
}

void BurstOurs(benchmark::State& state)
{
    const int dayRecords = static_cast<int>(state.range(0));
    const std::string day = DayFile(dayRecords);
    double cpu = 0, wall = 0, longest = 0;
    int64_t writes = 0, records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home;
        const std::string directory = home.path().toStdString() + "/";
        std::filesystem::create_directory(directory + "Log");
        auto journal = std::make_unique<DBLogHelper>();
        std::filesystem::copy_file(day, directory + "Log/" + std::filesystem::path(day).filename().string());
        journal->Open(directory);
        const std::string& path = journal->Path();
        ino_t written = InodeOf(path);
        state.ResumeTiming();

        const auto started = std::chrono::steady_clock::now();
        auto nextTick = started + std::chrono::seconds(1);
        const double cpuStarted = bench::ThreadCpuSeconds();
        const auto count = [&] {
            const ino_t now = InodeOf(path);
            writes += now != written;
            written = now;
        };
        const auto timed = [&](auto call) {
            const auto before = std::chrono::steady_clock::now();
            call();
            longest = std::max(longest, bench::Seconds(std::chrono::steady_clock::now() - before));
            count();
        };
        for (int n = 0; n < kBurstRecords; ++n) {
            timed([&] { journal->Append(Cancel(dayRecords + n)); });
            if (std::chrono::steady_clock::now() >= nextTick) {
                timed([&] { journal->SaveDeferred(0); });
                nextTick += std::chrono::seconds(1);
            }
        }
        journal->WritePending();
        count();
        cpu += bench::ThreadCpuSeconds() - cpuStarted;
        wall += bench::Seconds(std::chrono::steady_clock::now() - started);
        records += kBurstRecords;

        state.PauseTiming();
        journal.reset();
        state.ResumeTiming();
    }
    if (records == 0)
        return;
    state.counters["cpu_s_per_1000"] = cpu * 1000 / double(records);
    state.counters["wall_s_per_1000"] = wall * 1000 / double(records);
    state.counters["longest_call_ms"] = longest * 1e3;
    state.counters["file_writes"] = double(writes) / double(state.iterations());
    state.counters["day_file_mb"] = double(std::filesystem::file_size(day)) / 1e6;
    bench::SetUnits(state, kBurstRecords);
}

} // namespace

int main(int argc, char** argv)
{
    for (int day : {5000, 50000})
        bench::Compare({"journal/burst:5000_records_on_" + std::to_string(day), "burst", "record",
                        {"cpu_s_per_1000", "wall_s_per_1000", "file_writes", "longest_call_ms"}},
                       {"5,000 order events journalled at once on a day of " + std::to_string(day) +
                            ", the one-second timer meanwhile",
                        BurstOurs},
                       {}, [day](benchmark::internal::Benchmark* b) {
                           b->Arg(day)->Unit(benchmark::kMillisecond)->Iterations(2);
                       });
    return bench::RunAll(argc, argv);
}
