#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Numbers kept as texts in the files the program keeps and a person may edit (the
// settings file, the journals, the alert and layout files): read whole by the plain
// reader of files, never by a leading part of the text ("2O" is no 2). The program
// writes no thousands groups into them, so a ',' makes a text no number ("1,500" may
// well be a decimal comma's one and a half).

// The whole number the text holds within the 32-bit range, blanks and line ends around
// it allowed; nothing for an empty text or any other text.
std::optional<int32_t> StoredWhole(std::string_view text);
// The whole number of an unsigned 32-bit value: read as StoredWhole reads, from 0 to
// 4294967295 or as the signed number of the same 32 bits ("%d" of the value); nothing
// for an empty text or any other text.
std::optional<uint32_t> StoredUnsigned(std::string_view text);
// The number the text holds ("10.25"); nothing for an empty text or any other text.
std::optional<double> StoredDecimal(std::string_view text);
// The whole numbers of a list separated by ',' ("10, 20, 300, 400"), each read by
// StoredWhole; nothing when one of them does not read.
std::optional<std::vector<int32_t>> StoredWholeList(std::string_view text);

// A setting's value: `fallback` for an empty text, and for a text that does not read,
// which the action log then names with the setting (`name`, "Level2/Grid").
int32_t SettingWhole(std::string_view text, std::string_view name, int32_t fallback);
double SettingDecimal(std::string_view text, std::string_view name, double fallback);
