/*
 * Exercises a log whose callers fill a memory buffer while a worker thread writes it to a file.
 * The worker wakes after its period, on a full buffer or on Stop. Before a test reads the file it
 * waits for a byte count with WaitWritten or lets the log's destructor run; an earlier read would
 * race the worker.
 */
#include "core/QelLog.h"

#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr auto kLongPeriod = std::chrono::hours(1); // only a full buffer or Stop wakes the worker
constexpr auto kWaitLimit = std::chrono::seconds(30);

void Write(CQelLog& log, const std::string& text)
{
    log.Write(text.data(), text.size());
}

TEST(CQelLogBuffer, TakesTextOnlyWhileAZeroByteStaysAfterIt)
{
    CQelLogBuffer buffer;
    const std::string big(9999, 'a');
    buffer.Append(big.data(), big.size());
    // Of 10000 bytes, 9999 are taken and the last is kept for the zero byte, so even one more
    // character is refused.
    EXPECT_EQ(buffer.FreeRoom(), 1u);
    buffer.Append("b", 1);
    EXPECT_EQ(buffer.FreeRoom(), 1u);
    EXPECT_EQ(std::string(buffer.Data()), big);
}

TEST(CQelLog, TheTimeOutCycleWritesLinesInOrder)
{
    TempProgramDir dir;
    CQelLog log(dir.File("QelLogTest.txt"), 5ms);
    log.Start();
    Write(log, "one\n");
    Write(log, "two\n");
    // Two lines of 4 bytes each.
    ASSERT_TRUE(log.WaitWritten(8, kWaitLimit));
    EXPECT_EQ(dir.ReadFile("QelLogTest.txt"), "one\ntwo\n");
}

TEST(CQelLog, AFullBufferWakesTheWorkerAtOnce)
{
    TempProgramDir dir;
    const std::string first(9000, 'a');
    const std::string second(2000, 'b');
    CQelLog log(dir.File("QelLogTest.txt"), kLongPeriod);
    log.Start();
    Write(log, first);
    Write(log, second); // does not fit: goes to the spare buffer and wakes the worker
    // 9000 + 2000 bytes exceed one buffer. The period is an hour, so the text can arrive within
    // the wait limit only if the full buffer woke the worker.
    ASSERT_TRUE(log.WaitWritten(11000, kWaitLimit));
    EXPECT_TRUE(dir.ReadFile("QelLogTest.txt") == first + second);
}

TEST(CQelLog, ATextOfABufferSizeIsDroppedAndOneByteLessFits)
{
    TempProgramDir dir;
    const std::string fits(9999, 'y');
    {
        CQelLog log(dir.File("QelLogTest.txt"), kLongPeriod);
        log.Start();
        // With its zero byte this text would need 10001 bytes, more than even an empty buffer has.
        // It is left out whole, and the next one is still taken.
        Write(log, std::string(10000, 'x'));
        Write(log, fits);
    }
    EXPECT_TRUE(dir.ReadFile("QelLogTest.txt") == fits);
}

TEST(CQelLog, LinesWrittenBeforeStopReachTheFile)
{
    TempProgramDir dir;
    CQelLog log(dir.File("QelLogTest.txt"), kLongPeriod);
    log.Start();
    for (int i = 0; i < 3; ++i)
        Write(log, "line " + std::to_string(i) + "\n");
    log.Stop();
    // Three lines of 7 bytes.
    ASSERT_TRUE(log.WaitWritten(21, kWaitLimit));
    EXPECT_EQ(dir.ReadFile("QelLogTest.txt"), "line 0\nline 1\nline 2\n");
}

TEST(CQelLog, ManyLinesKeepTheirOrderAcrossBuffers)
{
    TempProgramDir dir;
    std::string expected;
    {
        CQelLog log(dir.File("QelLogTest.txt"), 1ms);
        log.Start();
        // The lines come to 48890 bytes, several buffers full, and the short period adds wake-ups
        // with buffers only partly filled.
        for (int i = 0; i < 5000; ++i) {
            const std::string line = "line " + std::to_string(i) + "\n";
            Write(log, line);
            expected += line;
        }
    }
    EXPECT_EQ(dir.ReadFile("QelLogTest.txt"), expected);
}

TEST(CQelLog, AFileThatCannotBeOpenedStillLetsTheWorkerCycle)
{
    TempProgramDir dir;
    CQelLog log(dir.File("missing/QelLogTest.txt"), 5ms);
    log.Start();
    Write(log, "lost\n");
    // The 5 bytes count as written although no file took them; otherwise a caller would wait here
    // until the limit.
    EXPECT_TRUE(log.WaitWritten(5, kWaitLimit));
    EXPECT_FALSE(dir.Exists("missing"));
}

} // namespace
