// Replays every file of a seed corpus folder through one fuzz target once.
// Used where libFuzzer is not linked, so that CI runs each target under the sanitizers.
#include "FuzzTargets.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s target corpus-folder...\n", argv[0]);
        return 2;
    }
    const FuzzTarget* target = nullptr;
    for (size_t i = 0; i < kFuzzTargetCount; ++i) {
        if (std::strcmp(kFuzzTargets[i].name, argv[1]) == 0)
            target = &kFuzzTargets[i];
    }
    if (target == nullptr) {
        std::fprintf(stderr, "no fuzz target %s\n", argv[1]);
        return 2;
    }
    int files = 0;
    for (int i = 2; i < argc; ++i) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(argv[i], ec)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            target->run(bytes.data(), bytes.size());
            ++files;
        }
        if (ec) {
            std::fprintf(stderr, "cannot read corpus folder %s: %s\n", argv[i], ec.message().c_str());
            return 1;
        }
    }
    std::printf("replayed %d inputs\n", files);
    return files > 0 ? 0 : 1;
}
