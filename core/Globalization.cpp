/*
 * Reads a language file of "key = text" lines into one process-wide map and answers text lookups
 * from it. Load either settles on English, which sets a flag and leaves the map empty, or builds
 * the file's name and has ReadFile pass its lines to ParseLine. Lookups give an empty string for a
 * text that is not there, and the helpers built on them then keep the caller's English. The map
 * and the flag are shared without a lock, so loading must not overlap with lookups on other
 * threads.
 */
#include "core/Globalization.h"

#include "core/ActionLog.h"
#include "core/IUserNotify.h"
#include "core/TextFile.h"

#include <QString>

#include <map>

namespace {

// The transparent comparison lets find take a string_view without building a std::string for each
// lookup.
std::map<std::string, std::string, std::less<>> g_texts;
bool g_english = false;

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

std::u16string_view Trimmed(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string ToUtf8(std::u16string_view text)
{
    // The length is passed along because a view into a line need not end in a zero.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// The code becomes part of a file name, so only what a language id can be passes:
// 1 to 4 hexadecimal digits.
bool IsLanguageTypeCode(const std::string& code)
{
    if (code.empty() || code.size() > 4)
        return false;
    for (const char c : code) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex)
            return false;
    }
    return true;
}

} // namespace

Globalization& Globalization::GetInstance()
{
    static Globalization instance;
    return instance;
}

void Globalization::UseEnglish()
{
    g_english = true;
    m_languageName = "English";
}

int Globalization::Load(bool useEnglish, const std::string& typeCode, const std::string& directory)
{
    // Loading happens once per run; start from nothing so that it alone decides.
    g_texts.clear();
    g_english = false;
    // Only the exact code "409" means English here; "0409" goes on to look for a file of its own.
    if (useEnglish || typeCode == "409" || directory.empty()) {
        UseEnglish();
        return 0;
    }
    if (!IsLanguageTypeCode(typeCode)) {
        GetActionLog().Write(1, "Language code \"%.32s\" is not 1 to 4 hexadecimal digits; using English",
                             typeCode.c_str());
        UseEnglish();
        return 0;
    }
    // Nothing is put between the parts, so the directory must end in a slash: "lang/" with "40A"
    // gives "lang/X40A.lng".
    m_path = directory + "X" + typeCode + ".lng";
    return ReadFile(typeCode);
}

int Globalization::ReadFile(const std::string& typeCode)
{
    TextFileReader reader(m_path);
    if (!reader.IsOpen()) {
        GetActionLog().Write(1, "Language file %s cannot be read (%s)", m_path.c_str(), reader.OpenError().c_str());
        ShowMessage("Couldn't open X" + typeCode + ".lng file!\n\nUse default language: English");
        UseEnglish();
        return 0;
    }
    m_longKeys = {};
    m_cutTexts = {};
    char16_t line[TextFile::kLineSize];
    while (!reader.IsEof()) {
        if (reader.ReadLine(line))
            ParseLine(line);
    }
    reader.Close();
    // Skipped keys and cut texts are counted over the whole file and logged once, each with its
    // first case as a sample.
    if (m_longKeys.count > 0 || m_cutTexts.count > 0)
        GetActionLog().Write(0,
                             "Language file %s: %zu keys longer than %zu characters skipped (first: %s), "
                             "%zu texts cut to %zu characters (first: %s)",
                             m_path.c_str(), m_longKeys.count, kLangKeyMax, m_longKeys.first.c_str(),
                             m_cutTexts.count, kLangTextMax, m_cutTexts.first.c_str());
    // This looks in the map just filled, so the name is empty when the file has no "language" key.
    m_languageName = GetLangText("language");
    return 1;
}

void Globalization::ParseLine(std::u16string_view line)
{
    if (line.starts_with(u"c_"))
        return;
    const size_t equals = line.find(u'=');
    if (equals == std::u16string_view::npos)
        return;
    // The key ends at the first space or equals sign, so "open file = Text" is stored under
    // "open", and a line that starts with a space has no key and is skipped.
    const std::u16string_view key = line.substr(0, line.find_first_of(u" ="));
    if (key.empty())
        return;
    if (key.size() > kLangKeyMax) {
        if (m_longKeys.count++ == 0)
            m_longKeys.first = ToUtf8(key.substr(0, 64));
        return;
    }
    // Only the first equals sign separates, so "k = a=b" gives the text "a=b".
    std::u16string_view text = Trimmed(line.substr(equals + 1));
    if (text.size() > kLangTextMax) {
        if (m_cutTexts.count++ == 0)
            m_cutTexts.first = ToUtf8(key);
        // Never split a surrogate pair.
        const bool splitsPair = text[kLangTextMax - 1] >= 0xD800 && text[kLangTextMax - 1] <= 0xDBFF;
        // When the last unit that fits is the first half of a pair, it is dropped too, leaving one
        // unit less than the limit.
        text = text.substr(0, splitsPair ? kLangTextMax - 1 : kLangTextMax);
    }
    // The first line with a key wins; a later duplicate changes nothing.
    g_texts.try_emplace(ToUtf8(key), ToUtf8(text));
}

bool IsEnglishUI()
{
    return g_english;
}

std::string GetLangText(std::string_view key)
{
    if (g_english)
        return {};
    const auto it = g_texts.find(key);
    return it == g_texts.end() ? std::string() : it->second;
}

std::string GetLangTextDef(std::string_view key, std::string_view english)
{
    std::string text = GetLangText(key);
    // A key stored with an empty text counts as missing too, so the English shows instead of a
    // blank.
    return text.empty() ? std::string(english) : text;
}

void CopyLangText(std::string& text, std::string_view key)
{
    std::string translated = GetLangText(key);
    if (!translated.empty())
        text = std::move(translated);
}

void FormatLangTextAffix(std::string& text, std::string_view key, std::string_view affix, bool before)
{
    const std::string translated = GetLangText(key);
    if (translated.empty())
        return;
    // With the affix "..." and before false, a translation "Abrir" becomes "Abrir..."; without a
    // translation the text stays as the caller set it, with no affix added.
    text = before ? std::string(affix) + translated : translated + std::string(affix);
}

void FreeLangTexts()
{
    // The English flag stays as it was; lookups after this find nothing and callers fall back to
    // their own text.
    g_texts.clear();
}
