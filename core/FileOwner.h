#pragma once

#include <string>
#include <sys/stat.h>

// Owners of the files the program creates in its directory. The program may be started
// by another user who can write there (root, say): a file it creates belongs to whoever
// owns the folder, so that the owner's next start can still read and write it. (A file
// it replaces keeps its owner: FileReplace.h.)

// A file or folder this program has just created at `path`: when running as root, it
// is given the owner and group of the folder it lies in. Best effort: without the right
// nothing changes.
void AdoptFolderOwner(const std::string& path);
