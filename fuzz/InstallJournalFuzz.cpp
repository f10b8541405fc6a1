// The install journal as a killed updater, or anyone who can write the program
// directory, may leave it: the next updater reads it and brings the directory to one
// version. Whatever it says, nothing outside the program directory changes, the
// journal is gone afterwards, and the client is started from the program directory.
#include "fuzz/RefitterFuzzDir.h"
#include "refitter/CUpdateApplier.h"

#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace refitter_fuzz;
    const std::string app = Stage("");
    std::filesystem::remove(app + "UpdateInfo.xml");
    for (const char* name : {"data.txtverified", "new.txtverified", "Clientverified"})
        Write(app + name, kStagedBytes);
    Write(app + "UpdateJournal.xml", std::string(reinterpret_cast<const char*>(data), size));

    CUpdateApplier applier(QString::fromStdString(app), QStringLiteral("Refitter"));
    int launches = 0;
    QString launched;
    applier.SetLaunchFunction([&](const QString& program) {
        ++launches;
        launched = program;
        return true;
    });
    Check(applier.Run());
    Check(OutsideUntouched());
    Check(!std::filesystem::exists(app + "UpdateJournal.xml"));
    Check(launches <= 1);
    if (launches == 1)
        Check(launched.startsWith(QString::fromStdString(app))
              && !launched.mid(static_cast<qsizetype>(app.size())).contains('/'));
    return 0;
}
