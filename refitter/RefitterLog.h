#pragma once

#include <QString>

// The updater's log: one line per event, appended to Log/Refitter.log in the program
// directory. Nothing is shown; this file is the updater's only diagnostics. Every user
// who updates a shared program folder appends to the same file: it is created with
// the group of the Log folder, and writable by that group when the folder is. A Log
// that is not a plain folder (a link, a file) and a log that is not a plain file are
// never written.
class RefitterLog
{
public:
    // `programDirectory` ends with '/'. An empty directory writes nothing.
    void SetProgramDirectory(const QString& programDirectory) { m_directory = programDirectory; }
    void Write(const QString& line) const;
    // Why the first line that could not be written was not: the log's path and the
    // reason; empty while every line was written.
    const QString& Problem() const { return m_problem; }

    static const char* FileName() { return "Log/Refitter.log"; }

private:
    int Open() const;
    void Fail(const QString& reason) const;

    QString m_directory;
    mutable QString m_problem;
};
