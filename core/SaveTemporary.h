#pragma once

#include <string>

// The files a save makes beside the file it saves: a temporary file that takes the
// file's place in one rename, or the whole copy kept while a file is written in place.
// Their names carry a mark no person would give a file ("<name>.varenta-save.XXXXXX",
// "<name>.varenta-inplace.XXXXXX"), and their writer holds a lock on them (flock) for as
// long as they exist, so that a start of this program, or of another one on the same
// folder, removes only what a save that was cut short left, never a save in progress
// nor a file of the user's own.
namespace save_temporary {

inline constexpr const char* kTemporaryMark = ".varenta-save.";
inline constexpr const char* kCopyMark = ".varenta-inplace.";

// Makes a new file named `path` + `mark` + six random letters or digits, locked, with the
// rights `mode` (when the umask leaves them, so that another user of the folder can
// test the lock). Returns its descriptor with `made` set to its name, or -1 with errno set.
int Create(const std::string& path, const char* mark, mode_t mode, std::string& made);

// Whether `name` (a name in a folder, no '/') is `fileName` + `mark` + six letters or digits.
bool IsMarked(const std::string& name, const std::string& fileName, const char* mark);

// Opens a marked file and locks it, when no running save holds it: its descriptor, or
// -1 (a save still holds it, it is not a plain file, or this user may not open it). The
// lock is held until the descriptor is closed.
int LockAbandoned(const std::string& path);

// Removes the file `fd` (locked by LockAbandoned) names at `path`, when it is still the
// file there.
bool RemoveLocked(int fd, const std::string& path);

} // namespace save_temporary
