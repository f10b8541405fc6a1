// The configuration patches of an update manifest, applied by the update client to a
// settings fixture: whatever they say, the settings file saved after them opens
// again, and every section of the fixture is still there.
#include "client/update/CUpdateHelper.h"
#include "core/DBHelper.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzProgramDir.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace {

constexpr const char* kFixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<QelConfig>
    <UPDATE>
        <COMPANY>DEMO</COMPANY>
        <LOGIN>demo</LOGIN>
        <DOMAIN>127.0.0.1:1/</DOMAIN>
    </UPDATE>
    <KEYS>
        <a>1</a>
        <b>2</b>
        <b>3</b>
    </KEYS>
    <EMPTY></EMPTY>
    <IDConfig Date="" BasketOrderID="0" />
</QelConfig>
)";

constexpr const char* kSections[] = {"UPDATE", "KEYS", "EMPTY", "IDConfig"};

void Write(const std::string& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& dir = FuzzProgramDir();
    static SilentNotify silent;
    SetUserNotify(&silent);
    Write(dir + "QelConfig.xml", kFixture, std::char_traits<char>::length(kFixture));
    Write(dir + "UpdateInfo.xml", data, size);
    DBHelper& db = DBHelper::GetInstance();
    Check(db.Open(dir) == 1);

    static CUpdateHelper helper;
    helper.ReadSettings();
    if (!helper.LoadManifest("UpdateInfo.xml"))
        return 0;
    Check(helper.ApplyConfigPatches());
    Check(db.Open(dir) == 1);
    for (const char* section : kSections)
        Check(static_cast<bool>(db.FindSection(section)));
    return 0;
}
