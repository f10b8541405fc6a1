// An install killed at a step the fuzzer picks: the first byte chooses the step at
// which the updater stops as if killed, the second whether a verified copy is spoiled
// while nobody runs, the rest is the manifest. The next run recovers, and the program
// directory then holds exactly the old version or exactly the one an install without
// the crash leaves.
#include "fuzz/RefitterFuzzDir.h"
#include "refitter/CUpdateApplier.h"
#include "tests/refitter/ProgramFiles.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace {

using Version = std::map<std::string, std::string>;

// Runs the updater over `app`; a hook may stop it. False when it was stopped.
bool RunUpdater(const std::string& app, const CUpdateApplier::StepHook& hook)
{
    CUpdateApplier applier(QString::fromStdString(app), QStringLiteral("Refitter"));
    applier.SetLaunchFunction([](const QString&) { return true; });
    applier.SetStepHook(hook);
    return applier.Run();
}

bool SpoilOneVerifiedCopy(const std::string& app)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(app)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.size() > 8 && name.compare(name.size() - 8, 8, "verified") == 0) {
            refitter_fuzz::Write(entry.path().string(), "spoiled");
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int crashBefore = 1 + data[0] % 12;
    const bool spoil = (data[1] & 1) != 0;
    const std::string manifest(reinterpret_cast<const char*>(data) + 2, size - 2);

    // The two versions: before, and after an install that nothing interrupts.
    std::string app = refitter_fuzz::Stage(manifest);
    const Version before = ProgramFiles(app);
    Check(RunUpdater(app, {}));
    const Version after = ProgramFiles(app);

    app = refitter_fuzz::Stage(manifest);
    const bool finished = RunUpdater(app, [crashBefore](int step) { return step != crashBefore; });
    if (!finished) {
        Check(std::filesystem::exists(app + "UpdateJournal.xml"));
        if (spoil)
            SpoilOneVerifiedCopy(app);
        Check(RunUpdater(app, {}));
    }
    const Version recovered = ProgramFiles(app);
    Check(recovered == before || recovered == after);
    Check(!std::filesystem::exists(app + "UpdateJournal.xml") && refitter_fuzz::OutsideUntouched());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(app)) {
        const std::string name = entry.path().filename().string();
        Check(name.size() < 8 || name.compare(name.size() - 8, 8, "verified") != 0);
    }
    return 0;
}
