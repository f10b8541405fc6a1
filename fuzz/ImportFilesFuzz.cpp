// Position and trader import files as an administrator could pick them: split into
// lines and imported. Without a connection nothing is sent; the line and field
// handling must stay inside every line whatever it holds.
#include "core/IUserNotify.h"
#include "records/FileImports.h"
#include "records/ITraderImportTimer.h"
#include "records/RecordLayer.h"

#include <string>
#include <vector>

namespace {

class SilentNotify final : public IUserNotify
{
public:
    PromptAnswer Prompt(const std::string&, const std::string&, PromptButtons) override { return PromptAnswer::Ok; }
};

// Keeps the hand-over instead of starting a timer.
class HeldTimer final : public ITraderImportTimer
{
public:
    void ContinueLater(std::vector<std::string> lines, int) override { held = std::move(lines); }
    std::vector<std::string> held;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SilentNotify silent;
    static HeldTimer timer;
    static const bool ready = [] {
        SetUserNotify(&silent);
        SetTraderImportTimer(&timer);
        InstallRecordLayer();
        return true;
    }();
    (void)ready;

    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    lines.push_back(line);
    ImportPositionFile(lines);
    ImportTraderFile(lines);
    return 0;
}
