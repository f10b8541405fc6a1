#pragma once

#include <string>
#include <string_view>

// A small INI reader for the update description "UpdateInfo.ini", read as the
// classic profile functions read it: "[Section]" lines open a section, "key=value"
// lines give values; section and key names match without regard to case and the
// first match wins; blanks around names and values are dropped, as is one pair of
// quotes around a value; lines starting with ';' are comments. Values are cut to
// kMaxValue characters (the reader's buffer of 1000, less the closing NUL).
// Unlike QSettings it keeps "[General]" a section like any other and never splits a
// value at its commas.
class UpdateIniFile
{
public:
    static constexpr size_t kMaxValue = 999;
    // The description is small; a larger file is read up to this size only.
    static constexpr size_t kMaxBytes = 64 * 1024;

    explicit UpdateIniFile(std::string text);
    // The file's text; an empty reader when it cannot be read.
    static UpdateIniFile FromFile(const std::string& path);

    // The value, empty when the section or key is missing.
    std::string Value(std::string_view section, std::string_view key) const;

private:
    std::string m_text;
};
