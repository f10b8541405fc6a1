// A window's section of the settings file as the column layouts read it: the layout is
// applied to a real grid, read back from it, saved and loaded again. The grid never
// grows past the defined columns, and the saved layout reads back the same.
#include "core/ColumnsHelper.h"
#include "core/DBHelper.h"
#include "core/XmlFile.h"
#include "fuzz/FuzzProgramDir.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridColumnAdapter.h"

#include <QApplication>

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

void DefineColumns(ColumnsHelper& columns)
{
    columns.AddColumn({"Symbol", "symbol", 0, 50, 1});
    columns.AddColumn({"Price", "price", 1, 60, 0});
    columns.AddColumn({"Shares", "share", 2, 40, 0});
    columns.AddColumn({"Route", "route", -1, 45, 0});
}

ColumnTexts Texts(bool english)
{
    static const std::map<std::string, std::string> texts = {{"symbol", "Symbol-DE"}, {"price", "Preis"}};
    return {[english] { return english; },
            [english](const std::string& key, const std::string& name) {
                const auto it = texts.find(key);
                return english || it == texts.end() ? name : it->second;
            }};
}

QApplication& App()
{
    static int argc = 1;
    static char name[] = "fuzz_column_layout";
    static char* argv[] = {name, nullptr};
    static const bool platform = [] { return qputenv("QT_QPA_PLATFORM", "offscreen"); }();
    (void)platform;
    static QApplication app(argc, argv);
    return app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    App();
    const std::string& dir = FuzzProgramDir();
    if (size < 1)
        return 0;
    const bool english = data[0] & 1;
    {
        // The input is the window's section inside a settings file.
        std::ofstream out(dir + "QelConfig.xml", std::ios::binary | std::ios::trunc);
        out << "<QelConfig>";
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
        out << "</QelConfig>";
    }
    DBHelper& db = DBHelper::GetInstance();
    if (db.Open(dir) != 1)
        return 0;
    const pugi::xml_node section = db.FindSection("ORDERMGMT");

    ColumnsHelper columns(Texts(english));
    DefineColumns(columns);
    columns.LoadLayout(section);
    CGridCtrl grid(1, 0, 1, 0);
    GridColumnAdapter adapter(grid);
    columns.ApplyToGrid(adapter);
    FuzzCheck(grid.GetColumnCount() <= 4);
    columns.ReadWidths(adapter);
    columns.GetTitleOrder();
    if (!section || !columns.SaveLayout(db.FindSection("ORDERMGMT")))
        return 0;

    FuzzCheck(db.Open(dir) == 1);
    ColumnsHelper restored(Texts(english));
    DefineColumns(restored);
    restored.LoadLayout(db.FindSection("ORDERMGMT"));
    for (const char* name : {"Symbol", "Price", "Shares", "Route"}) {
        FuzzCheck(restored.GetColumnIndex(name) == columns.GetColumnIndex(name));
        if (columns.GetColumnIndex(name) != -1)
            FuzzCheck(restored.GetColumn(name)->width == columns.GetColumn(name)->width);
    }
    return 0;
}
