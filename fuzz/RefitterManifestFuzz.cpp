// The updater's manifest as the client might leave it (or anyone who can write the
// program directory): loaded, checked against the staged files of a real program
// directory, applied. Whatever it says, nothing outside the program directory
// changes, and the client is started exactly when the manifest loaded, from the
// program directory.
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzProgramDir.h"
#include "refitter/CUpdateApplier.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void Write(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& root = FuzzProgramDir();
    const std::string app = root + "app/";
    std::error_code ec;
    std::filesystem::remove_all(app, ec);
    // The installation: a client, a data file and a file in a folder with their staged
    // copies, and a file with its staged copy beside the program directory.
    Write(app + "Client", "old client");
    Write(app + "data.txt", "OLD");
    Write(app + "data.txttmp", "NEW");
    Write(app + "sub/inner.txt", "inner");
    Write(app + "sub/inner.txttmp", "NEW");
    Write(root + "outside.txt", "outside");
    Write(root + "outside.txttmp", "NEW");
    Write(app + "UpdateInfo.xml", std::string(reinterpret_cast<const char*>(data), size));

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
    applier.Run();

    Check(Read(root + "outside.txt") == "outside" && Read(root + "outside.txttmp") == "NEW");
    if (!loaded) {
        Check(launches == 0 && std::filesystem::exists(app + "UpdateInfo.xml"));
        return 0;
    }
    Check(launches == 1 && !std::filesystem::exists(app + "UpdateInfo.xml"));
    Check(launched.startsWith(QString::fromStdString(app)) && !launched.mid(static_cast<qsizetype>(app.size())).contains('/'));
    // Each file is the old or the new one, never anything else.
    for (const char* name : {"data.txt", "sub/inner.txt"}) {
        const std::string now = Read(app + name);
        Check(now == "NEW" || now == "OLD" || now == "inner" || !std::filesystem::exists(app + name));
    }
    return 0;
}
