#pragma once

#include <QString>

// The updater's log: one line per event, appended to Log/Refitter.log in the program
// directory. Nothing is shown; this file is the updater's only diagnostics.
class RefitterLog
{
public:
    // `programDirectory` ends with '/'. An empty directory writes nothing.
    void SetProgramDirectory(const QString& programDirectory) { m_directory = programDirectory; }
    void Write(const QString& line) const;

    static const char* FileName() { return "Log/Refitter.log"; }

private:
    QString m_directory;
};
