#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

// Whole reads and writes at a place of an open file, going on after a short transfer
// or an interrupted call.

// Reads `length` bytes at `offset` into `bytes`. False when an error or the file's end
// comes first: errno says which (0 for the end), `bytes` holds what was read.
bool ReadAllAt(int fd, off_t offset, size_t length, std::string& bytes);

// Writes all of `bytes` at `offset`. False, with errno set (EIO when the file takes
// nothing more), when it could not.
bool WriteAllAt(int fd, off_t offset, std::string_view bytes);
