#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// Version texts of the update cycle: components of decimal digits separated by points
// ("3.12.6.6"); blanks anywhere are ignored. The program's own version text separates
// its components by a comma and a blank ("3, 12, 6, 6"); RunningVersionText turns it
// into the point form before it is compared.

// -1 when a is older than b, 0 when equal, 1 when a is newer. Components compare as
// numbers, a missing one reads as 0 (3.12 equals 3.12.0.0). A text holding anything
// but digits, points and blanks reads as the empty version, so it is never newer.
int CompareVersions(std::string_view a, std::string_view b);

// The version as four 4-bit digits, a*4096 + b*256 + c*16 + d: 3.12.6.6 is 15462.
// Nothing for a text that cannot be packed without aliasing another version: empty,
// not a version, more than four components or a component above 15. Fewer than four
// components are padded with zeros, as CompareVersions reads them.
std::optional<int> PackVersion(std::string_view text);
// The four components of a packed version, most significant first.
std::array<int, 4> UnpackVersion(int packed);
// The manifest name of a packed version: 15460 gives "UpdateInfo.3.12.6.4.xml".
std::string VersionedManifestName(int packed);

// The program's version text with every comma made a point ("3, 12, 6, 6" gives
// "3. 12. 6. 6", which compares as 3.12.6.6).
std::string RunningVersionText(std::string_view productVersion);
