// Fuzz target: the settings file as start-up and the column layouts read it.
#include "core/ClientConfig.h"
#include "core/ColumnsHelper.h"
#include "core/DBHelper.h"

#include <tinyxml.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A temporary program directory for the whole run, removed at exit.
struct FuzzProgramDir
{
    FuzzProgramDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "varenta-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern + "/";
        setenv("VARENTA_HOME", path.c_str(), 1);
    }
    ~FuzzProgramDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

const std::string& ProgramDir()
{
    static const FuzzProgramDir dir;
    return dir.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& dir = ProgramDir();
    {
        std::ofstream out(dir + "QelConfig.xml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    ClientConfig config;
    if (config.Init() != 0)
        return 0;
    config.AllocBasketOrderID();

    DBHelper& db = DBHelper::GetInstance();
    ColumnsHelper columns;
    columns.AddColumn({"Symbol", "symbol", 0, 50, 1});
    columns.AddColumn({"Price", "price", 1, 60, 0});
    const TiXmlElement* root = db.FindSection("LANGUAGE") ? db.FindSection("LANGUAGE")->Parent()->ToElement() : nullptr;
    for (const TiXmlElement* section = root ? root->FirstChildElement() : nullptr; section;
         section = section->NextSiblingElement()) {
        columns.LoadLayout(section);
        columns.GetTitleOrder();
        for (const TiXmlElement* key = section->FirstChildElement(); key; key = key->NextSiblingElement()) {
            db.GetValue(section->ValueStr(), key->ValueStr());
            db.GetIntDef(section->ValueStr(), key->ValueStr(), 1);
            db.GetDouble(section->ValueStr(), key->ValueStr());
            db.GetValueBuf(section->ValueStr(), key->ValueStr(), 8);
        }
    }
    return 0;
}
