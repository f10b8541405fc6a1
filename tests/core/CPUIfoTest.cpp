#include "core/CPUIfo.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The samples are shared by the whole process, so each test starts its clock far past
// every earlier test's: its first reading always becomes a stored sample.
int64_t NextTickBase()
{
    static int64_t base = 0;
    base += 1000000000;
    return base;
}

class CPUIfoTest : public ::testing::Test
{
protected:
    // A statistics file whose counters show `busy` and `idle` clock ticks so far,
    // spread over the fields the way the kernel writes them.
    void WriteStat(uint64_t busy, uint64_t idle) const
    {
        const std::string line = "cpu  " + std::to_string(busy - busy / 4) + " 0 " + std::to_string(busy / 4) + " "
                               + std::to_string(idle - idle / 10) + " " + std::to_string(idle / 10)
                               + " 0 0 0 500 500\n";
        dir.WriteFile("stat", line + "cpu0 1 2 3 4 5 6 7 8 0 0\nintr 12345 0 0\nctxt 999\n");
    }

    // A reading after `ms` with the counters of `busy` and `idle`.
    int ReadAfter(CPUIfo& sampler, int64_t ms, uint64_t busy, uint64_t idle)
    {
        clock.AdvanceMs(ms);
        WriteStat(busy, idle);
        return sampler.GetCpuUsage();
    }

    TempProgramDir dir;
    FakeClock clock{1772719623, NextTickBase()};
};

TEST_F(CPUIfoTest, ReadingsWithin500MsUseTheSampleBeforeTheLast)
{
    CPUIfo sampler(dir.File("stat"));
    ReadAfter(sampler, 0, 100, 100); // S0: measured against whatever came before
    EXPECT_EQ(ReadAfter(sampler, 1000, 150, 150), 50); // S1 against S0: 50 busy, 50 idle

    // 200 and 400 ms after S1: against S0, nothing stored.
    EXPECT_EQ(ReadAfter(sampler, 200, 250, 170), 69); // 150 busy, 70 idle: idle 31%
    EXPECT_EQ(ReadAfter(sampler, 200, 200, 400), 25); // 100 busy, 300 idle

    // 600 ms after S1: measured against S1 and stored; S1 becomes the previous sample.
    EXPECT_EQ(ReadAfter(sampler, 200, 450, 250), 75); // 300 busy, 100 idle
    EXPECT_EQ(ReadAfter(sampler, 100, 550, 350), 67); // against S1: 400 busy, 200 idle
}

TEST_F(CPUIfoTest, NoTimePassedGivesNoReadingButLaterOnesWork)
{
    CPUIfo sampler(dir.File("stat"));
    ReadAfter(sampler, 0, 100, 100);
    EXPECT_EQ(ReadAfter(sampler, 1000, 100, 100), -1);
    EXPECT_EQ(ReadAfter(sampler, 1000, 190, 110), 90);
}

// A file that cannot be opened or holds nothing is a failed query: readings stay off for
// good. One that reads but lacks the aggregate "cpu" line has no processor figure this
// time, and the next reading tries again.
TEST_F(CPUIfoTest, AFailedReadSwitchesReadingsOffAMissingCpuLineOnlySkipsOne)
{
    const struct
    {
        const char* name;
        const char* content; // null: no file
        bool staysOff;
    } cases[] = {
        {"missing", nullptr, true},
        {"empty", "", true},
        {"garbled", "hello\n", false},
        {"noAggregateLine", "intr 12345 0 0\nctxt 999\n", false},
        {"short", "cpu  1 2 3\n", false},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File(c.name);
        if (c.content)
            dir.WriteFile(c.name, c.content);
        CPUIfo sampler(path);
        EXPECT_EQ(sampler.GetCpuUsage(), -1) << c.name;

        dir.WriteFile(c.name, "cpu  100 0 0 100 0 0 0 0 0 0\n");
        clock.AdvanceMs(1000);
        sampler.GetCpuUsage(); // a stored sample, measured against an earlier test's
        dir.WriteFile(c.name, "cpu  160 0 0 140 0 0 0 0 0 0\n");
        clock.AdvanceMs(1000);
        EXPECT_EQ(sampler.GetCpuUsage(), c.staysOff ? -1 : 60) << c.name;
    }
}

} // namespace
