#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

// The daily action log "Log/LogActionYYYYMMDD.txt" in the program directory: what the
// program does, one line per event, time-stamped by the market clock. Level 1 lines
// are always written, level 0 lines while the verbose switch is on (it is on from
// start). Every line is flushed and committed to the disk as it is written. Safe to
// call from any thread.
class ActionLog
{
public:
    ActionLog();
    ~ActionLog();
    ActionLog(const ActionLog&) = delete;
    ActionLog& operator=(const ActionLog&) = delete;

    // Opens the file of this computer's current local date for appending, creating
    // the Log folder when it is missing. Keeps an open log as it is. Returns 1, or 0
    // when the log cannot be written (the Log folder or the file is a link, not a plain
    // folder or file, or cannot be made), with Problem() saying why.
    int Open(const std::string& directory);
    // Keeps the lines written from now until the log opens (at most a few dozen) and
    // writes them first when it does; a close drops them.
    void KeepUntilOpen();
    // The path and the reason of the last open that failed.
    std::string Problem() const;
    int Close();
    bool IsOpen() const;

    // Formats one line; dropped while the log is closed (unless kept, as above). Returns 0.
    int Write(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // Path of the daily file for a program directory and a local date.
    static std::string FileName(const std::string& directory, int year, int month, int day);

private:
    mutable std::mutex m_mutex;
    std::FILE* m_file = nullptr;
    std::string m_problem;
    bool m_keeping = false;
    std::vector<std::string> m_kept;
    bool m_verbose = true;
};

// The process-wide action log, the configuration object's log.
ActionLog& GetActionLog();
