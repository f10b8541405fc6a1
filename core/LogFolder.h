#pragma once

#include <cstdio>
#include <string>

// The program's Log folder ("Log" in the program directory), which holds the action log
// and the journals. Every user of a shared program folder writes there, so the program
// writes only into a plain folder (never through a link, never into a file of that
// name) and only into plain files it reaches without a link, and no open ever waits on
// a pipe put in place of a file.

// Makes the Log folder of `programDirectory` (ending with '/') when it is missing;
// empty when it is a plain folder, otherwise why it cannot be used.
std::string PrepareLogFolder(const std::string& programDirectory);
// The same without making it: empty also when it is missing.
std::string LogFolderProblem(const std::string& programDirectory);
// Whether the Log folder of `programDirectory` is there (as anything, a link included).
bool LogFolderExists(const std::string& programDirectory);

// Opens `name` in the Log folder of `programDirectory` for appending in binary mode,
// creating it (with the rights the umask leaves) when it is missing. Nothing is opened
// when the folder cannot be used (PrepareLogFolder), when the file is a link or not a
// plain file: nullptr, with `error` saying why.
std::FILE* OpenLogFile(const std::string& programDirectory, const std::string& name, std::string* error);

// The same for a file anywhere: opened for appending, created when missing, never
// through a link as its last part and only when it is a plain file.
std::FILE* OpenAppendFile(const std::string& path, std::string* error);
