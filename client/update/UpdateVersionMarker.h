#pragma once

#include <optional>
#include <string>
#include <string_view>

// The program carries its four-part file version among its bytes as a marker, so that
// a copy of it (the backup the updater leaves beside the program) tells which version
// it is without being run: the key "VarentaFileVersion=", the version with points
// ("4.0.0.0") and a NUL byte.

// The marker's bytes for a version, the closing NUL included (tests write copies).
std::string VersionMarkerBytes(std::string_view version);
// The version of the first marker in a file's bytes; nothing when the file cannot be
// read (no plain file, a link another user may have put there, larger than a program
// file can be) or holds no marker with a version of digits and points.
std::optional<std::string> ReadVersionMarker(const std::string& path);
