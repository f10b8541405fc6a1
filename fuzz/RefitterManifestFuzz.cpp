// The updater's manifest as the client might leave it (or anyone who can write the
// program directory): loaded, checked against the staged files of a real program
// directory, applied. Whatever it says, nothing outside the program directory
// changes, the client is started exactly when the manifest loaded, from the program
// directory, and every file of the installation is either the original byte for byte,
// gone because an entry removes it, or the staged bytes of an entry whose size and
// digest they match.
#include "fuzz/RefitterFuzzDir.h"
#include "refitter/CUpdateApplier.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace refitter_fuzz;
    const std::string manifest(reinterpret_cast<const char*>(data), size);
    const std::string app = Stage(manifest);
    const std::map<std::string, std::string> original = {
        {"Client", "old client"}, {"Refitter", "old updater"}, {"data.txt", "OLD"}, {"sub/inner.txt", "inner"}};

    CUpdateApplier applier(QString::fromStdString(app), QStringLiteral("Refitter"));
    int launches = 0;
    QString launched;
    applier.SetLaunchFunction([&](const QString& program) {
        ++launches;
        launched = program;
        return true;
    });
    const bool loaded = applier.LoadUpdateInfo(QStringLiteral("UpdateInfo.xml"));
    // Load again inside Run, as the program does it.
    Check(applier.Run());

    Check(OutsideUntouched());
    if (!loaded) {
        Check(launches == 0 && std::filesystem::exists(app + "UpdateInfo.xml"));
        return 0;
    }
    Check(launches == 1 && !std::filesystem::exists(app + "UpdateInfo.xml"));
    Check(launched.startsWith(QString::fromStdString(app)) && !launched.mid(static_cast<qsizetype>(app.size())).contains('/'));
    Check(!std::filesystem::exists(app + "UpdateJournal.xml"));

    pugi::xml_document document;
    document.load_buffer(manifest.data(), manifest.size());
    const pugi::xml_node root = document.document_element();
    for (const auto& [name, bytes] : original) {
        if (!std::filesystem::exists(app + name)) {
            Check(ListedForRemoval(root, name));
            continue;
        }
        const std::string now = Read(app + name);
        Check(now == bytes || ListedVerified(root, name, now));
    }
    if (std::filesystem::exists(app + "new.txt"))
        Check(ListedVerified(root, "new.txt", Read(app + "new.txt")));
    return 0;
}
