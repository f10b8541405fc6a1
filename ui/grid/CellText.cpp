/*
 * Stores a string in one of three forms: Latin-1 inside the object, a Latin-1 block or a UTF-16
 * block. `m_size` and `m_wide` together tell which union member is live, so both must change in
 * step with the storage.
 */
#include "ui/grid/CellText.h"

#include <algorithm>
#include <cstring>

CellText::~CellText()
{
    Clear();
}

void CellText::Clear()
{
    // Has to run before the two fields are reset, because `OnHeap` is worked out from them.
    if (OnHeap()) {
        if (m_wide)
            delete[] m_heapWide;
        else
            delete[] m_heapLatin;
    }
    m_size = 0;
    m_wide = false;
}

void CellText::Set(QStringView text)
{
    Clear();
    // One character from U+0100 up makes the whole text wide, whatever its length. Empty text
    // counts as Latin-1, so a wide text has at least one character.
    const bool latin = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
    const auto size = uint32_t(text.size());
    if (!latin) {
        m_heapWide = new char16_t[size];
        std::memcpy(m_heapWide, text.utf16(), size * sizeof(char16_t));
        m_wide = true;
    } else {
        char* target = m_latin;
        if (size > kInline)
            target = m_heapLatin = new char[size];
        for (uint32_t i = 0; i < size; ++i)
            target[i] = char(text[i].unicode());
    }
    // Set last: if the allocation throws, the object is still validly empty.
    m_size = size;
}

void CellText::Set(QLatin1StringView text)
{
    Clear();
    const auto size = uint32_t(text.size());
    char* target = m_latin;
    if (size > kInline)
        target = m_heapLatin = new char[size];
    if (size > 0)
        std::memcpy(target, text.data(), size);
    m_size = size;
}

QString CellText::Get() const
{
    if (m_size == 0)
        return QString();
    if (m_wide)
        return QString(reinterpret_cast<const QChar*>(m_heapWide), qsizetype(m_size));
    return QString::fromLatin1(Latin(), qsizetype(m_size));
}

bool CellText::Equals(QStringView text) const
{
    if (qsizetype(m_size) != text.size())
        return false;
    if (m_wide)
        return std::equal(text.begin(), text.end(), m_heapWide, [](QChar c, char16_t w) { return c.unicode() == w; });
    // `char` may be signed; without the cast, 0xE9 would compare as a negative number.
    return std::equal(text.begin(), text.end(), Latin(), [](QChar c, char l) { return c.unicode() == uchar(l); });
}

bool CellText::Equals(QLatin1StringView text) const
{
    if (qsizetype(m_size) != text.size())
        return false;
    if (m_wide)
        return std::equal(text.begin(), text.end(), m_heapWide, [](char l, char16_t w) { return uchar(l) == w; });
    return m_size == 0 || std::memcmp(Latin(), text.data(), m_size) == 0;
}
