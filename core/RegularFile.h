#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Opens a file of the user for reading, in binary mode, only when it is a plain file of
// at most `maxBytes`: a pipe or a device put in its place never holds the program (the
// open does not block), a huge file is not read, and a link another user may have put
// in place of the file is not followed (FolderLinks.h). Otherwise nullptr, with `error`
// saying why, or left empty when the file does not exist.
std::FILE* OpenRegularFile(const std::string& path, size_t maxBytes, std::string* error);

// Reads the whole of such a file into `bytes`. False when it cannot be opened as above or
// it grew past `maxBytes` while being read, with `error` saying why (empty when the file
// does not exist); `bytes` is then empty.
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& bytes, std::string* error);

// The text of a box that tells a failed read of `path`: the program's own `message`, then
// the file and why, from `error` as the readers above give it (empty for a missing file;
// a refused link names the file itself).
std::string ReadFailureText(const char* message, const std::string& path, const std::string& error);

// The text a person's program wrote, without the UTF-8 byte-order mark a spreadsheet's
// "CSV UTF-8" or an editor's "UTF-8 with BOM" puts before its first line: one mark at
// the start is dropped, anything else is the text as it stands.
std::string_view WithoutByteOrderMark(std::string_view text);

// ReadRegularFile for a text file a person may write: one leading byte-order mark
// dropped (WithoutByteOrderMark).
bool ReadRegularTextFile(const std::string& path, size_t maxBytes, std::string& text, std::string* error);

// ReadRegularTextFile split into lines without their line ends ("\n" or "\r\n"); a last
// line end gives no empty line after it.
bool ReadRegularFileLines(const std::string& path, size_t maxBytes, std::vector<std::string>& lines,
                          std::string* error);
