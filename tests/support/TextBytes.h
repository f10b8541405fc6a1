#pragma once

#include <string>

// Bytes of text files in the encodings the text file reader knows, for fixtures.
std::string Utf16LeBytes(const std::u16string& text, bool withMark = true);
std::string Utf16BeBytes(const std::u16string& text);
std::string Utf8Bytes(const std::u16string& text, bool withMark = true);
