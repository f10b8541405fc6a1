// The position check's inputs: the first byte chooses a position-file layout (0 to 7),
// the account filter file (8), the corporate-action import (9) or a back-office
// database file (10); the rest is the file. Every position read fits a record, the
// aggregation keeps one record per key, and a database of arbitrary bytes is refused
// or read without harm.
#include "fuzz/FuzzChecks.h"
#include "records/backoffice/BackOfficeDataLoad.h"
#include "records/backoffice/ClearingLineReaders.h"
#include "records/backoffice/PositionComparison.h"
#include "records/backoffice/PositionFileText.h"
#include "records/backoffice/StockChange.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

// Reads the lines twice with one shared context: first one by one to check each result by itself,
// then through PositionComparison, which has to cope with the same mix of good, refused and title
// lines.
void FuzzPositionLines(ClearingLayout layout, const PositionFileText& text)
{
    ClearingReadContext context;
    // The input decides whether an account is known: "A12" is, "B12" and an empty name are not.
    // The empty test must come first, since front() on an empty view is undefined.
    context.accountKnown = [](std::string_view name) { return !name.empty() && name.front() == 'A'; };
    for (std::string_view line : text.Lines()) {
        ClearingPosition position;
        const int result = ReadClearingLine(layout, line, context, position);
        Check(result >= kLineWrongFile && result <= kLineTitle);
        // A refused line must say why, and an accepted position must carry no reason.
        Check(result != kLineRefused || !position.refusedWhy.empty());
        if (result == kLinePosition)
            Check(position.refusedWhy.empty() && position.account.size() <= ClearingPosition::kMaxAccount &&
                  position.symbol.size() <= ClearingPosition::kMaxSymbol);
    }
    PositionComparison comparison;
    comparison.Load(text.Lines(), layout, context);
    // Lines with the same key share a record, so there can be fewer records than lines but never
    // more.
    Check(comparison.Records().size() <= text.Lines().size());
    comparison.Compare({}, layout == ClearingLayout::Saved);
    Check(comparison.Mismatches().empty() && comparison.OwnOnly().empty());
}

void FuzzDatabase(const uint8_t* data, size_t size)
{
    // mkstemp replaces the X's in place, so this must be a writable array; afterwards it holds the
    // real file name.
    char path[] = "/tmp/varenta-fuzz-db-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return;
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        // Without a stream the descriptor is still ours to close; otherwise fclose closes both.
        close(fd);
        return;
    }
    std::fwrite(data, 1, size, file);
    // Closing flushes the buffered bytes, so it must come before the loaders open the file by
    // name.
    std::fclose(file);
    LoadBackOfficeOrders(path);
    LoadBackOfficeTrades(path);
    std::remove(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // For example, a first byte of 19 gives 8, the account filter, and 21 gives 10, the database.
    const int choice = data[0] % 11;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Database bytes are binary, so they branch off before the text parser could refuse them.
    if (choice == 10) {
        FuzzDatabase(data + 1, size - 1);
        return 0;
    }
    PositionFileText text;
    if (text.Parse(bytes) != PositionFileText::Status::Read)
        return 0;
    if (choice < kClearingLayoutCount) {
        FuzzPositionLines(static_cast<ClearingLayout>(choice), text);
    } else if (choice == 8) {
        for (const std::string& name : AccountFilterOf(text))
            Check(!name.empty() && name.size() <= 29 && name.front() != '#');
    } else {
        for (std::string_view line : text.Lines()) {
            const StockChangeLine read = ReadStockChangeLine(line);
            // An empty reason marks an accepted line; only then must the symbol and both share
            // counts be within limits.
            if (read.why.empty())
                Check(!read.change.oldSymbol.empty() && read.change.oldSymbol.size() <= StockChange::kMaxSymbol &&
                      read.change.oldShares >= StockChange::kMinShares && read.change.newShares >= StockChange::kMinShares);
        }
    }
    return 0;
}
