// A market-watch list's outside input: stock-list files as any editor may leave
// them, and the view's part of a frame's layout record. What is read and written
// again reads back the same.
#include "client/market/FrameHead.h"
#include "client/market/minder/StockListFile.h"
#include "fuzz/FuzzChecks.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = ParseStockList(bytes);
    for (const std::string& line : lines) {
        Check(line.size() <= kStockListLineMax);
        Check(line.find('\n') == std::string::npos);
        if (const std::optional<std::string> symbol = MinderSymbolEntry(line)) {
            Check(symbol->size() <= kMinderSymbolMax && MinderSymbolEntry(*symbol) == symbol);
            // Printable ASCII only, and never the comma that separates fields elsewhere.
            for (const char c : *symbol)
                Check(c >= ' ' && c <= '~' && c != ',');
        }
    }
    Check(ParseStockList(FormatStockList(lines)) == lines);

    const std::optional<FrameHeadRecord> head = ReadFrameHead(data, static_cast<int>(size));
    Check(head.has_value() == (size >= kFrameHeadBytes));
    if (head) {
        uint8_t written[kFrameHeadBytes];
        WriteFrameHead(*head, written);
        const std::optional<FrameHeadRecord> again = ReadFrameHead(written, kFrameHeadBytes);
        Check(again && again->rect == head->rect && again->serial == head->serial && again->link == head->link);
    }
    return 0;
}
