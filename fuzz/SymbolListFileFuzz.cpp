// Symbol-list files as an administrator may load them: whatever the file holds, every
// symbol kept can be listed, and the list written again reads back the same with
// nothing skipped.
#include "client/backoffice/security/SymbolListFile.h"
#include "fuzz/FuzzChecks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const symbollist::Loaded loaded = symbollist::Parse(text);
    Check(loaded.skipped >= 0);
    for (const std::string& symbol : loaded.symbols)
        Check(symbollist::IsListable(symbol));
    const symbollist::Loaded back = symbollist::Parse(symbollist::Write(loaded.symbols));
    Check(back.symbols == loaded.symbols && back.skipped == 0);
    return 0;
}
