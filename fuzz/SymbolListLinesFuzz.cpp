// A downloaded symbol list as any server might send it, split into lines under small
// limits taken from the input's first two bytes. An accepted body gives bounded lines
// without line ends or NUL bytes, which rebuild the body once its line ends are made
// alike; a refused one gives no lines.
#include "fuzz/FuzzChecks.h"
#include "net/SymbolListLines.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int maxLineLength = data[0];
    const qint64 maxBytes = qint64(data[1]) * 16;
    const QByteArrayView body(reinterpret_cast<const char*>(data) + 2, qsizetype(size - 2));
    const SymbolListLines outcome = SymbolListLines::Split(body, maxBytes, maxLineLength);
    if (!outcome.error.isEmpty()) {
        Check(outcome.lines.isEmpty());
        return 0;
    }
    Check(body.size() <= maxBytes && !body.contains('\0'));
    QByteArray rebuilt;
    for (const QString& line : outcome.lines) {
        Check(line.size() <= maxLineLength && !line.contains(QLatin1Char('\n')));
        rebuilt += line.toLatin1() + '\n';
    }
    // Every line end becomes LF; a last line without LF loses a closing CR and gets LF.
    QByteArray alike = body.toByteArray().replace("\r\n", "\n");
    if (!alike.isEmpty() && !alike.endsWith('\n')) {
        if (alike.endsWith('\r'))
            alike.chop(1);
        alike += '\n';
    }
    Check(rebuilt == alike);
    return 0;
}
