#include "core/ScreenLayoutFile.h"

#include "core/FileReplace.h"

#include <QString>

namespace screenfile {

int MarketWatchSectionOfKind(int kind)
{
    if (kind == kMarketWatch0)
        return 0;
    if (kind >= kMarketWatchFirst && kind < kMarketWatchFirst + 5)
        return kind - kMarketWatchFirst;
    if (kind >= kMarketWatchMore && kind < kMarketWatchMore + 20)
        return kind - kMarketWatchMore + 5;
    return -1;
}

int KindOfMarketWatchSection(int section)
{
    return section < 5 ? kMarketWatchFirst + section : kMarketWatchMore + section - 5;
}

void PutInt(uint8_t* at, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

int32_t GetInt(const uint8_t* at)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(at[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

} // namespace screenfile

ScreenLayoutWriter::ScreenLayoutWriter() : m_bytes(screenfile::kMagic) {}

void ScreenLayoutWriter::PutInt(int32_t value)
{
    uint8_t bytes[4];
    screenfile::PutInt(bytes, value);
    m_bytes.append(reinterpret_cast<const char*>(bytes), 4);
}

bool ScreenLayoutWriter::Emit(int kind, const uint8_t* blob, int length)
{
    if (length <= 0 || length >= screenfile::kRecordBufferSize)
        return false;
    PutInt(length);
    PutInt(kind);
    m_bytes.append(reinterpret_cast<const char*>(blob), static_cast<size_t>(length));
    return true;
}

void ScreenLayoutWriter::EmitEmpty(int kind)
{
    PutInt(0);
    PutInt(kind);
}

void ScreenLayoutWriter::WriteBlock(uint32_t tag, std::string_view data)
{
    PutInt(static_cast<int32_t>(tag));
    PutInt(static_cast<int32_t>(data.size()));
    m_bytes.append(data);
}

bool ScreenLayoutWriter::SaveTo(const std::string& path, std::string& error) const
{
    return ReplaceFileContent(path, m_bytes, &error);
}

ScreenLayoutReader::ScreenLayoutReader(std::string bytes) : m_bytes(std::move(bytes)) {}

bool ScreenLayoutReader::Take(size_t count, const uint8_t*& at)
{
    if (m_bytes.size() - m_pos < count)
        return false;
    at = reinterpret_cast<const uint8_t*>(m_bytes.data()) + m_pos;
    m_pos += count;
    return true;
}

bool ScreenLayoutReader::ReadMagic()
{
    m_pos = 0;
    const uint8_t* at = nullptr;
    if (!Take(screenfile::kMagicLength, at))
        return false;
    const std::string_view magic(reinterpret_cast<const char*>(at), screenfile::kMagicLength);
    if (magic == screenfile::kMagic)
        m_version = 1;
    else if (magic == screenfile::kOldMagic)
        m_version = 0;
    else
        return false;
    return true;
}

ScreenLayoutReader::Status ScreenLayoutReader::Next(Record& record)
{
    for (;;) {
        const uint8_t* at = nullptr;
        if (m_pos == m_bytes.size())
            return Status::End;
        if (!Take(4, at))
            return Status::End; // fewer than 4 bytes of a size: the stream ends here
        const int32_t size = screenfile::GetInt(at);
        if (!Take(4, at))
            return Status::Truncated;
        const int32_t kind = screenfile::GetInt(at);
        if (size < 0)
            return Status::Truncated; // no length to skip by
        if (!Take(static_cast<size_t>(size), at))
            return Status::Truncated;
        if (size >= screenfile::kRecordBufferSize) {
            ++m_skippedOversize;
            continue;
        }
        record.kind = kind;
        record.blob = at;
        record.size = size;
        return Status::Record;
    }
}

bool ScreenLayoutReader::ReadBlock(uint32_t tag, std::string_view& data)
{
    const size_t start = m_pos;
    const uint8_t* at = nullptr;
    if (!Take(8, at) || static_cast<uint32_t>(screenfile::GetInt(at)) != tag || screenfile::GetInt(at + 4) < 0) {
        m_pos = start;
        return false;
    }
    const auto length = static_cast<size_t>(screenfile::GetInt(at + 4));
    if (!Take(length, at)) {
        m_pos = start;
        return false;
    }
    data = std::string_view(reinterpret_cast<const char*>(at), length);
    return true;
}
