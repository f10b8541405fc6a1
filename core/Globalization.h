#pragma once

#include <string>
#include <string_view>

// The language texts. Every text the user sees is English in the code and may be
// replaced by the text of the chosen language, read once at start-up from
// "X<type code>.lng" in the program directory. An empty answer tells the caller to
// keep its English text. Texts are UTF-8. Everything runs on the user-interface
// thread; the texts are written only while loading.
class Globalization
{
public:
    static Globalization& GetInstance();

    // Reads the language of `typeCode` (lower-case hexadecimal language id, "409" is
    // the built-in English) from "X<typeCode>.lng" in `directory`, which ends with a
    // separator. Built-in English is used when `useEnglish` is set, for "409", for a
    // code that is not 1 to 4 hexadecimal digits and when the file cannot be opened.
    // Returns 1 when a language file was read, else 0.
    int Load(bool useEnglish, const std::string& typeCode, const std::string& directory);

    // The language's display name: "English" or the file's "language" text.
    const std::string& LanguageName() const { return m_languageName; }

    // One line of a language file: "key = text", or a "c_" comment. The first
    // definition of a key wins. Keys too long to define and texts too long to keep
    // are counted; reading a file logs one line about them.
    void ParseLine(std::u16string_view line);

private:
    Globalization() = default;

    int ReadFile(const std::string& typeCode);
    void UseEnglish();

    // What ParseLine could not take whole, for one log line per file.
    struct Oversized
    {
        size_t count = 0;
        std::string first;
    };

    std::string m_path;
    std::string m_languageName;
    Oversized m_longKeys;
    Oversized m_cutTexts;
};

// Keys hold at most this many characters; a longer key cannot be defined.
inline constexpr size_t kLangKeyMax = 19;
// Texts hold at most this many characters; a longer text is cut.
inline constexpr size_t kLangTextMax = 249;

// True while the built-in English texts are in use.
bool IsEnglishUI();
// The key's text; empty in English or when the key has none.
std::string GetLangText(std::string_view key);
// The key's text, or `english` when there is none.
std::string GetLangTextDef(std::string_view key, std::string_view english);
inline std::string GetLangTextDefStr(const std::string& key, const std::string& english)
{
    return GetLangTextDef(key, english);
}
// Replaces `text`, the caller's English, with the key's text when there is one.
void CopyLangText(std::string& text, std::string_view key);
// Replaces `text` with the key's text joined directly to `affix`, the affix first
// when `before` is set; leaves `text` as it is when the key has no text.
void FormatLangTextAffix(std::string& text, std::string_view key, std::string_view affix, bool before);
// Forgets every text; called at exit, after which no text may be asked for.
void FreeLangTexts();

// The language text of an order status, side or event word ("Canceled", "shrt",
// "canceled buy", ...), compared without case; the word itself when there is none.
std::string TranslateStatusText(std::string_view word);
// The language text of a market column name ("L1 BID", "Last Sale", ...), compared
// without case; the name itself when there is none.
std::string TranslateColumnTitle(std::string_view name);
