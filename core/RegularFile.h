#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Opens a file of the user for reading, in binary mode, only when it is a plain file of
// at most `maxBytes`: a pipe or a device put in its place never holds the program (the
// open does not block), and a huge file is not read. Otherwise nullptr, with `error`
// saying why, or left empty when the file does not exist.
std::FILE* OpenRegularFile(const std::string& path, size_t maxBytes, std::string* error);
