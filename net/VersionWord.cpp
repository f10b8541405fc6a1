/*
 * Builds the 16-bit version word sent at logon from a comma-separated text.
 */
#include "net/VersionWord.h"

#include "VersionInfo.h"
#include "core/SettingNumber.h"

uint16_t PackVersionWord(std::string_view productVersion)
{
    uint16_t word = 0;
    // The loop runs four times even when the text ends early: "3, 12" gives 0x3C00.
    for (int i = 0; i < 4; ++i) {
        int number = 0;
        if (!productVersion.empty()) {
            const size_t comma = productVersion.find(',');
            number = StoredWhole(productVersion.substr(0, comma)).value_or(0);
            productVersion = comma == std::string_view::npos ? std::string_view() : productVersion.substr(comma + 1);
        }
        word = static_cast<uint16_t>(word << 4 | (number & 0xF));
    }
    return word;
}

uint16_t ApplicationVersionWord()
{
    return PackVersionWord(VARENTA_PRODUCT_VERSION);
}
