#pragma once

#include "net/codec/CPkgBuff.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

// The field-presence mask every record of the order server travels with: bit i stands
// for the i-th wire field, and a message carries the mask and then exactly the flagged
// fields in ascending bit order. A RecordLayout describes one record's wire fields once;
// reading, writing, masked copies and comparisons all follow from it.

enum class MaskWidth { Bits16, Bits32 };

enum class FieldType : uint8_t { U8, U16, U32, F64, Text };

struct RecordField
{
    uint32_t bit = 0;
    FieldType type = FieldType::U8;
    size_t offset = 0;
    size_t size = 0; // bytes; for a text the buffer size (at most size - 1 characters)
};

namespace recordfields {

template <class T>
constexpr FieldType TypeOf()
{
    if constexpr (std::is_array_v<T>) {
        static_assert(std::is_same_v<std::remove_extent_t<T>, char>, "text fields are char buffers");
        return FieldType::Text;
    } else if constexpr (std::is_same_v<T, double>) {
        return FieldType::F64;
    } else {
        static_assert(std::is_integral_v<T> && (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4),
                      "wire fields are 8, 16 or 32-bit integers, doubles or texts");
        return sizeof(T) == 1 ? FieldType::U8 : sizeof(T) == 2 ? FieldType::U16 : FieldType::U32;
    }
}

} // namespace recordfields

// One wire field: the mask bit and the record member that carries it.
template <class R, class T>
RecordField Field(uint32_t bit, T R::*member)
{
    static_assert(std::is_trivially_copyable_v<R>, "records are plain structures");
    static const R probe{};
    const auto* base = reinterpret_cast<const char*>(&probe);
    const auto* field = reinterpret_cast<const char*>(&(probe.*member));
    return RecordField{bit, recordfields::TypeOf<T>(), static_cast<size_t>(field - base), sizeof(T)};
}

template <class R>
class RecordLayout
{
public:
    RecordLayout(MaskWidth width, std::initializer_list<RecordField> fields)
        : RecordLayout(width, std::vector<RecordField>(fields))
    {
    }
    // Fields that share a bit travel in the order given.
    RecordLayout(MaskWidth width, std::vector<RecordField> fields) : m_width(width), m_fields(std::move(fields))
    {
        std::stable_sort(m_fields.begin(), m_fields.end(),
                  [](const RecordField& a, const RecordField& b) { return a.bit < b.bit; });
    }

    // Reads the mask, then the flagged fields; a text longer than its buffer is cut.
    // Fields whose bits are clear keep their values; bits that name no field are
    // skipped. Gives the mask. A reader that ran past the packet is Failed().
    uint32_t Read(CPkgBuff& reader, R& record) const
    {
        const uint32_t mask = m_width == MaskWidth::Bits16 ? reader.GetShort() : static_cast<uint32_t>(reader.GetInt());
        auto* bytes = reinterpret_cast<unsigned char*>(&record);
        for (const RecordField& field : m_fields) {
            if (!(mask & field.bit))
                continue;
            unsigned char* at = bytes + field.offset;
            switch (field.type) {
            case FieldType::U8: {
                const uint8_t value = reader.GetByte();
                std::memcpy(at, &value, 1);
                break;
            }
            case FieldType::U16: {
                const uint16_t value = reader.GetShort();
                std::memcpy(at, &value, 2);
                break;
            }
            case FieldType::U32: {
                const int32_t value = reader.GetInt();
                std::memcpy(at, &value, 4);
                break;
            }
            case FieldType::F64: {
                const double value = reader.GetDouble();
                std::memcpy(at, &value, 8);
                break;
            }
            case FieldType::Text:
                reader.GetStringBuf(reinterpret_cast<char*>(at), static_cast<int>(field.size));
                break;
            }
        }
        return mask;
    }

    // Writes the mask, then the flagged fields.
    void Write(CPkgBuff& writer, const R& record, uint32_t mask) const
    {
        if (m_width == MaskWidth::Bits16)
            writer.PutShort(static_cast<uint16_t>(mask));
        else
            writer.PutInt(static_cast<int32_t>(mask));
        const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
        for (const RecordField& field : m_fields) {
            if (!(mask & field.bit))
                continue;
            const unsigned char* at = bytes + field.offset;
            switch (field.type) {
            case FieldType::U8:
                writer.PutByte(*at);
                break;
            case FieldType::U16: {
                uint16_t value;
                std::memcpy(&value, at, 2);
                writer.PutShort(value);
                break;
            }
            case FieldType::U32: {
                int32_t value;
                std::memcpy(&value, at, 4);
                writer.PutInt(value);
                break;
            }
            case FieldType::F64: {
                double value;
                std::memcpy(&value, at, 8);
                writer.PutDouble(value);
                break;
            }
            case FieldType::Text: {
                const char* text = reinterpret_cast<const char*>(at);
                writer.PutRawString(text, static_cast<uint16_t>(strnlen(text, field.size - 1)));
                break;
            }
            }
        }
    }

    // Copies the fields of the mask; texts are copied whole.
    void Copy(R& to, const R& from, uint32_t mask) const
    {
        for (const RecordField& field : m_fields) {
            if (mask & field.bit)
                std::memcpy(reinterpret_cast<unsigned char*>(&to) + field.offset,
                            reinterpret_cast<const unsigned char*>(&from) + field.offset, field.size);
        }
    }

    // The mask of the fields that differ: numbers by value, texts by content.
    uint32_t Compare(const R& a, const R& b) const
    {
        uint32_t mask = 0;
        const auto* left = reinterpret_cast<const unsigned char*>(&a);
        const auto* right = reinterpret_cast<const unsigned char*>(&b);
        for (const RecordField& field : m_fields) {
            const unsigned char* x = left + field.offset;
            const unsigned char* y = right + field.offset;
            bool differs = false;
            switch (field.type) {
            case FieldType::F64: {
                double u, v;
                std::memcpy(&u, x, 8);
                std::memcpy(&v, y, 8);
                differs = u != v;
                break;
            }
            case FieldType::Text:
                differs = std::strncmp(reinterpret_cast<const char*>(x), reinterpret_cast<const char*>(y), field.size) != 0;
                break;
            default:
                differs = std::memcmp(x, y, field.size) != 0;
                break;
            }
            if (differs)
                mask |= field.bit;
        }
        return mask;
    }

    MaskWidth Width() const { return m_width; }

private:
    MaskWidth m_width;
    std::vector<RecordField> m_fields;
};
