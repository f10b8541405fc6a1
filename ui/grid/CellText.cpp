#include "ui/grid/CellText.h"

#include <algorithm>
#include <cstring>

CellText::~CellText()
{
    Clear();
}

void CellText::Clear()
{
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
    m_size = size;
}

QString CellText::Get() const
{
    if (m_size == 0)
        return QString();
    if (m_wide)
        return QString(reinterpret_cast<const QChar*>(m_heapWide), qsizetype(m_size));
    return QString::fromLatin1(OnHeap() ? m_heapLatin : m_latin, qsizetype(m_size));
}

bool CellText::Equals(QStringView text) const
{
    if (qsizetype(m_size) != text.size())
        return false;
    if (m_wide)
        return std::equal(text.begin(), text.end(), m_heapWide, [](QChar c, char16_t w) { return c.unicode() == w; });
    const char* latin = OnHeap() ? m_heapLatin : m_latin;
    return std::equal(text.begin(), text.end(), latin, [](QChar c, char l) { return c.unicode() == uchar(l); });
}
