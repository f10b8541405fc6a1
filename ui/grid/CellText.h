#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

// The text of a grid cell, kept small: a grid holds one per row and column. Up to 16
// Latin-1 characters (numbers, symbols, most names) live inside the object; longer or
// other text takes one exactly sized block, Latin-1 or UTF-16.
class CellText
{
public:
    CellText() = default;
    ~CellText();
    CellText(const CellText&) = delete;
    CellText& operator=(const CellText&) = delete;

    void Set(QStringView text);
    void Set(QLatin1StringView text);
    QString Get() const;
    // Whether the text is `text`, without making a QString.
    bool Equals(QStringView text) const;
    bool Equals(QLatin1StringView text) const;
    void Clear();
    bool IsEmpty() const { return m_size == 0; }

private:
    static constexpr uint32_t kInline = 16;
    bool OnHeap() const { return m_wide || m_size > kInline; }
    const char* Latin() const { return OnHeap() ? m_heapLatin : m_latin; }

    union
    {
        char m_latin[kInline];
        char* m_heapLatin;
        char16_t* m_heapWide;
    };
    uint32_t m_size = 0;
    bool m_wide = false;
};
