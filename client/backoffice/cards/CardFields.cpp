#include "client/backoffice/cards/CardFields.h"

namespace cardfields {

std::string Fit(const QString& text, size_t bytes)
{
    std::string utf8 = text.toStdString();
    if (bytes == 0)
        return {};
    size_t length = std::min(utf8.size(), bytes - 1);
    // Step back over continuation bytes so the cut falls between characters.
    while (length > 0 && length < utf8.size() && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80)
        --length;
    utf8.resize(length);
    return utf8;
}

} // namespace cardfields
