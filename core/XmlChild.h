#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <string>

// Values kept as the text of a child element (<qty>100</qty>), as the journals and
// the settings file hold them. Numbers are written and read in the C locale whatever
// the process locale, so the files read the same everywhere.

// Sets the text of the first child element `name` of `parent`, creating the child at
// the end when there is none; an existing child keeps its place. Control characters
// other than tab, LF and CR are dropped, as XML cannot hold them. Returns the child,
// or an empty node when `parent` is empty.
pugi::xml_node SetChildText(pugi::xml_node parent, const char* name, const std::string& text);
// "%d".
pugi::xml_node SetChildInt(pugi::xml_node parent, const char* name, int32_t value);
// "%f": six decimals.
pugi::xml_node SetChildDouble(pugi::xml_node parent, const char* name, double value);

// The text of the first child element `name`; empty when the parent or the child is
// missing or the child has no text.
std::string GetChildText(const pugi::xml_node& parent, const char* name);
// The whole number of the child's text within the 32-bit range, read from the whole
// text (blanks around it allowed) without groups; 0 when the text holds anything else
// ("7xyz", "1,000"), which the action log then names with the parent and the child.
long GetChildLong(const pugi::xml_node& parent, const char* name);
// The number of the child's text ("12.500000"), read the same way; 0 for anything else.
double GetChildDouble(const pugi::xml_node& parent, const char* name);

// The values of a record that must read whole or not at all (journal entries): a missing
// or empty child reads as 0, any other text that is not a number of the type as nothing.
std::optional<int32_t> ReadChildWhole(const pugi::xml_node& parent, const char* name);
// An unsigned 32-bit value, in its own range (StoredUnsigned of SettingNumber.h).
std::optional<uint32_t> ReadChildUnsigned(const pugi::xml_node& parent, const char* name);
std::optional<double> ReadChildDecimal(const pugi::xml_node& parent, const char* name);
