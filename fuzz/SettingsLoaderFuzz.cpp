// The settings file "QelConfig.xml" as start-up reads and saves it, and as the column
// layouts and the basket counter use it. A file that opens must open again after
// every save, with every value as it was in memory.
#include "core/ClientConfig.h"
#include "core/ColumnsHelper.h"
#include "core/DBHelper.h"
#include "fuzz/FuzzProgramDir.h"
#include "fuzz/XmlSnapshot.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace {

// The file on disk must load to exactly what the store holds.
void CheckReload(DBHelper& db, const std::string& dir)
{
    const std::string before = XmlSnapshot(db.Document());
    FuzzCheck(db.Open(dir) == 1);
    FuzzCheck(XmlSnapshot(db.Document()) == before);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& dir = FuzzProgramDir();
    {
        std::ofstream out(dir + "QelConfig.xml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    ClientConfig config;
    if (config.Init() != 0)
        return 0;
    DBHelper& db = DBHelper::GetInstance();
    CheckReload(db, dir); // after the start-up save

    if (db.FindSection("IDConfig")) {
        config.AllocBasketOrderID();
        CheckReload(db, dir);
    }

    ColumnsHelper columns;
    columns.AddColumn({"Symbol", "symbol", 0, 50, 1});
    columns.AddColumn({"Price", "price", 1, 60, 0});
    for (const pugi::xml_node section : db.Document().document_element().children()) {
        columns.LoadLayout(section);
        columns.GetTitleOrder();
        for (const pugi::xml_node key : section.children()) {
            db.GetValue(section.name(), key.name());
            db.GetIntDef(section.name(), key.name(), 1);
            db.GetDouble(section.name(), key.name());
            db.GetValueBuf(section.name(), key.name(), 8);
        }
    }
    return 0;
}
