#include "core/ActionLog.h"

#include "core/LogFolder.h"
#include "core/time/TimeHelper.h"
#include "core/SystemClock.h"

#include <cstdarg>
#include <unistd.h>

namespace {

constexpr size_t kLineLimit = 999;
// The lines kept until the log opens.
constexpr size_t kKeptLimit = 64;

// Writes one line, flushed and committed to the disk at once, so that the log survives
// a crash up to its last line.
void WriteLine(std::FILE* file, const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), file);
    std::fflush(file);
    ::fdatasync(::fileno(file));
}

} // namespace

ActionLog::~ActionLog()
{
    Close();
}

std::string ActionLog::FileName(const std::string& directory, int year, int month, int day)
{
    char name[64];
    std::snprintf(name, sizeof name, "Log/LogAction%04d%02d%02d.txt", year, month, day);
    return directory + name;
}

int ActionLog::Open(const std::string& directory)
{
    std::lock_guard lock(m_mutex);
    if (m_file)
        return 1;
    const std::time_t now = SystemNow();
    std::tm tm{};
    localtime_r(&now, &tm);
    const std::string path = FileName(directory, tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    m_file = OpenLogFile(directory, path.substr(path.rfind('/') + 1), &m_problem);
    if (!m_file)
        return 0;
    for (const std::string& line : m_kept)
        WriteLine(m_file, line);
    m_kept.clear();
    m_keeping = false;
    return 1;
}

void ActionLog::KeepUntilOpen()
{
    std::lock_guard lock(m_mutex);
    m_keeping = m_file == nullptr;
}

int ActionLog::Close()
{
    std::lock_guard lock(m_mutex);
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_keeping = false;
    m_kept.clear();
    return 1;
}

std::string ActionLog::Problem() const
{
    std::lock_guard lock(m_mutex);
    return m_problem;
}

bool ActionLog::IsOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_file != nullptr;
}

int ActionLog::Write(int level, const char* format, ...)
{
    if ((level & 0xFF) == 0 && !m_verbose)
        return 0;

    char message[kLineLimit + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);

    const MarketTimer& clock = GetMarketTimer();
    const auto tm = clock.LocalTime(clock.Now());
    char line[kLineLimit + 1];
    int length = std::snprintf(line, sizeof line, "%02d/%02d/%02d %02d:%02d:%02d , %s \r\n",
                               tm ? tm->tm_mon + 1 : 0, tm ? tm->tm_mday : 0, tm ? tm->tm_year + 1900 - 2000 : 0,
                               tm ? tm->tm_hour : 0, tm ? tm->tm_min : 0, tm ? tm->tm_sec : 0, message);
    if (length < 0)
        return 0;
    if (static_cast<size_t>(length) > kLineLimit) {
        // A cut line still ends as every line does.
        length = kLineLimit;
        line[length - 3] = ' ';
        line[length - 2] = '\r';
        line[length - 1] = '\n';
    }

    std::lock_guard lock(m_mutex);
    if (m_file)
        WriteLine(m_file, std::string(line, static_cast<size_t>(length)));
    else if (m_keeping && m_kept.size() < kKeptLimit)
        m_kept.emplace_back(line, static_cast<size_t>(length));
    return 0;
}

ActionLog::ActionLog()
{
    // Every line is stamped by the market clock: make it first so that it outlives
    // the log, which journals may still write to while the program exits.
    GetMarketTimer();
}

ActionLog& GetActionLog()
{
    static ActionLog log;
    return log;
}
