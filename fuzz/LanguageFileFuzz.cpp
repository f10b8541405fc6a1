// Language files as they come: any bytes, read through the text file reader and
// parsed into the language texts.
#include "core/Globalization.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct ScratchDir
{
    ScratchDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "varenta-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern + "/";
    }
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ScratchDir dir;
    std::FILE* file = std::fopen((dir.path + "X7f.lng").c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    Globalization::GetInstance().Load(false, "7f", dir.path);
    GetLangText("language");
    TranslateStatusText("canceled buy");
    FreeLangTexts();
    return 0;
}
