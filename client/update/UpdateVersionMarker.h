#pragma once

#include <optional>
#include <string>
#include <string_view>

// The program carries its four-part file version as a marker in a section of its own,
// so that a copy of it (the backup the updater leaves beside the program) tells which
// version it is without being run: the key "VarentaFileVersion=", the version with
// points ("4.0.0.0") and a NUL byte, in the ELF section kVersionSection.

inline constexpr const char* kVersionSection = "varenta_version";

// The version in a file's marker section. Only the file's header, its section table,
// the section names and the marker section are read, never the rest of the file.
// Nothing when the file cannot be read (no plain file, a link another user may have put
// there, larger than a program file can be), is no 64-bit ELF file of this machine's
// byte order, has no such section, or the section holds no marker with a version of
// digits and points.
std::optional<std::string> ReadVersionMarker(const std::string& path);
