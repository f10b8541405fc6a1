// A screen-layout file as the layout reader walks it: every record and block is read
// within the stream, and what was read, written again, reads back the same.
#include "core/ScreenLayoutFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Item
{
    int kind;
    std::string blob;
    bool hasBlock;
    uint32_t tag;
    std::string block;
};

// Reads like the application's loader: a bar-positions or chart record must be
// followed by its block, otherwise the reading stops there.
std::vector<Item> Walk(const std::string& bytes, bool& magicOk)
{
    std::vector<Item> items;
    ScreenLayoutReader reader(bytes);
    magicOk = reader.ReadMagic();
    if (!magicOk)
        return items;
    ScreenLayoutReader::Record record;
    while (reader.Next(record) == ScreenLayoutReader::Status::Record) {
        if (record.size < 0 || record.size >= screenfile::kRecordBufferSize)
            std::abort();
        Item item{record.kind, std::string(reinterpret_cast<const char*>(record.blob), static_cast<size_t>(record.size)), false, 0, {}};
        const uint32_t tag = record.kind == screenfile::kBarPositions ? screenfile::kDockTag
                             : record.kind == screenfile::kChart   ? screenfile::kChartTag
                                                                   : 0;
        if (tag != 0) {
            std::string_view data;
            if (!reader.ReadBlock(tag, data))
                break;
            item.hasBlock = true;
            item.tag = tag;
            item.block = std::string(data);
        }
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    bool magicOk = false;
    const std::vector<Item> items = Walk(bytes, magicOk);
    if (!magicOk)
        return 0;

    ScreenLayoutWriter writer;
    for (const Item& item : items) {
        if (item.blob.empty())
            writer.EmitEmpty(item.kind);
        else
            writer.Emit(item.kind, reinterpret_cast<const uint8_t*>(item.blob.data()), static_cast<int>(item.blob.size()));
        if (item.hasBlock)
            writer.WriteBlock(item.tag, item.block);
    }
    bool again = false;
    const std::vector<Item> back = Walk(writer.Bytes(), again);
    if (!again || back.size() != items.size())
        std::abort();
    for (size_t i = 0; i < items.size(); ++i)
        if (back[i].kind != items[i].kind || back[i].blob != items[i].blob || back[i].block != items[i].block)
            std::abort();
    return 0;
}
