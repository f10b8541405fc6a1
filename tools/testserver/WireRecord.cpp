/*
 * Reads and writes records whose mask says which fields are present, driven by a layout table. The
 * values sit in a vector parallel to the layout, so an index means the same field in both. The
 * mask alone decides what Write puts out: a value may remain after its bit is cleared, and Read
 * may keep a bit the layout does not know.
 */
#include "tools/testserver/WireRecord.h"

namespace testserver {

using K = WireRecord::Kind;

const WireRecord::Layout& WireRecord::AccountMain()
{
    // Records hold a pointer to their layout, so it has to outlive them; a function static does.
    // The bit 0x2000 covers eight fields in a row, present or absent together, and lookups by bit
    // reach just the first.
    static const Layout layout = {
        {0x0001, K::U32},  {0x0002, K::Text}, {0x0004, K::U32},  {0x0008, K::U32},  {0x0010, K::Text},
        {0x0020, K::U32},  {0x0040, K::U32},  {0x0080, K::U32},  {0x0100, K::U32},  {0x0200, K::U32},
        {0x0400, K::U32},  {0x0800, K::U32},  {0x1000, K::Text}, {0x2000, K::Text}, {0x2000, K::Text},
        {0x2000, K::U8},   {0x2000, K::U8},   {0x2000, K::U8},   {0x2000, K::F64},  {0x2000, K::U32},
        {0x2000, K::F64},  {0x8000, K::U32},
    };
    return layout;
}

const WireRecord::Layout& WireRecord::Equity()
{
    static const Layout layout = {
        {0x0001, K::U32}, {0x0002, K::F64}, {0x0004, K::F64}, {0x0008, K::F64}, {0x0010, K::F64}, {0x0020, K::F64},
        {0x0040, K::F64}, {0x0080, K::F64}, {0x0100, K::F64}, {0x0200, K::F64}, {0x0400, K::F64}, {0x0800, K::F64},
        {0x1000, K::F64}, {0x2000, K::U32}, {0x4000, K::F64}, {0x8000, K::U32},
    };
    return layout;
}

const WireRecord::Layout& WireRecord::Codes()
{
    static const Layout layout = {{0x1, K::U32}, {0x2, K::Text}, {0x4, K::U8}, {0x8, K::U8}};
    return layout;
}

const WireRecord::Layout& WireRecord::Person()
{
    static const Layout layout = {
        {0x0001, K::U32},  {0x0002, K::U32},  {0x0004, K::U8},   {0x0008, K::Text}, {0x0010, K::Text},
        {0x0020, K::Text}, {0x0040, K::Text}, {0x0080, K::Text}, {0x0100, K::Text}, {0x0200, K::Text},
        {0x0400, K::Text}, {0x0800, K::U32},  {0x1000, K::U32},  {0x2000, K::Text},
    };
    return layout;
}

// 0x1 and 0x2 must stay the id and the owner: TraderDesk masks them off to see whether an address
// has any content.
const WireRecord::Layout& WireRecord::Address()
{
    static const Layout layout = {
        {0x0001, K::U32},  {0x0002, K::U32},  {0x0004, K::Text}, {0x0008, K::Text}, {0x0010, K::Text},
        {0x0020, K::Text}, {0x0040, K::Text}, {0x0080, K::Text}, {0x0100, K::Text}, {0x0400, K::U32},
        {0x0800, K::U32},  {0x1000, K::Text},
    };
    return layout;
}

const WireRecord::Layout& WireRecord::Branch()
{
    static const Layout layout = {
        {0x0001, K::U32}, {0x0002, K::Text}, {0x0004, K::Text}, {0x0008, K::U32}, {0x0010, K::U32},
        {0x0020, K::U32}, {0x0040, K::U32},  {0x0080, K::U32},  {0x0100, K::Text}, {0x0800, K::F64},
    };
    return layout;
}

// Running out of data is tested once, at the end, so after false the record is partly filled and
// must be dropped. Values whose bits are not in the new mask are not cleared, so read into a fresh
// record.
bool WireRecord::Read(testpeer::PacketReader& reader)
{
    m_mask = reader.U16();
    for (size_t i = 0; i < m_layout->size(); ++i) {
        const Field& field = (*m_layout)[i];
        if (!(m_mask & field.bit))
            continue;
        Value value;
        switch (field.kind) {
        case K::U8:
            value.number = reader.U8();
            break;
        case K::U32:
            value.number = reader.U32();
            break;
        case K::F64:
            value.real = reader.F64();
            break;
        case K::Text:
            value.text = reader.Str();
            break;
        }
        m_values[i] = value;
    }
    return reader.Ok();
}

void WireRecord::Write(testpeer::PacketWriter& writer) const
{
    writer.U16(m_mask);
    for (size_t i = 0; i < m_layout->size(); ++i) {
        const Field& field = (*m_layout)[i];
        if (!(m_mask & field.bit))
            continue;
        // A set bit without a value is written as zero or empty text, which keeps the bytes in
        // step with the mask. With Codes() and mask 0x5 the output is the mask, a 32-bit number
        // and one byte.
        const Value value = m_values[i].value_or(Value());
        switch (field.kind) {
        case K::U8:
            writer.U8(static_cast<uint8_t>(value.number));
            break;
        case K::U32:
            writer.U32(value.number);
            break;
        case K::F64:
            writer.F64(value.real);
            break;
        case K::Text:
            writer.Str(value.text);
            break;
        }
    }
}

// Compares whole values, so a combination of bits finds nothing and gives -1.
int WireRecord::IndexOf(uint32_t bit) const
{
    for (size_t i = 0; i < m_layout->size(); ++i)
        if ((*m_layout)[i].bit == bit)
            return static_cast<int>(i);
    return -1;
}

// Ignores the mask: a cleared field still gives its old value. To tell an absent field from a
// stored 0, test Mask().
uint32_t WireRecord::U32(uint32_t bit) const
{
    const int i = IndexOf(bit);
    return i >= 0 && m_values[i] ? m_values[i]->number : 0;
}

// A bit outside the layout is ignored and does not enter the mask. The whole value is replaced, so
// use it on number fields.
void WireRecord::SetU32(uint32_t bit, uint32_t value)
{
    const int i = IndexOf(bit);
    if (i < 0)
        return;
    Value v;
    v.number = value;
    m_values[i] = v;
    m_mask |= static_cast<uint16_t>(bit);
}

std::string WireRecord::Text(uint32_t bit) const
{
    const int i = IndexOf(bit);
    return i >= 0 && m_values[i] ? m_values[i]->text : std::string();
}

// Works by index, so both records need the same layout. Bits accumulate: mask 0x0003 merged with
// 0x0011 gives 0x0013, with the field of 0x0001 taken from the later record.
void WireRecord::Merge(const WireRecord& other)
{
    for (size_t i = 0; i < m_values.size(); ++i)
        if (other.m_values[i])
            m_values[i] = other.m_values[i];
    m_mask |= other.m_mask;
}

testpeer::Bytes PersonMessage(const WireRecord& person)
{
    testpeer::PacketWriter message = testpeer::PacketWriter::Order(1010);
    person.Write(message);
    return message.Done();
}

testpeer::Bytes AddressMessage(const WireRecord& address)
{
    testpeer::PacketWriter message = testpeer::PacketWriter::Order(1011);
    address.Write(message);
    // The zero stands where the mask of a next address block would be.
    return message.U16(0).Done(); // the list's end
}

} // namespace testserver
