/*
 * Checks how column definitions, a saved XML layout and a grid act on one another. Columns are
 * defined first, then a layout may be loaded over them, and the result goes to a grid or back into
 * the ORDERMGMT section. A small in-memory grid stands in for a real one, and pairs of callbacks
 * supply English or translated titles. The fixture works on the process-wide DBHelper instance,
 * which its setup opens on a temporary folder before each test; the plain tests further down need
 * no store.
 */
#include "core/ColumnsHelper.h"

#include "core/ActionLog.h"
#include "core/DBHelper.h"
#include "core/IColumnGrid.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <sstream>

namespace {

// A grid of header cells and widths that records the header font calls.
class FakeGrid final : public IColumnGrid
{
public:
    // The count comes from the headers alone, so the widths must be kept at the same length.
    int GetColumnCount() const override { return static_cast<int>(headers.size()); }
    void SetColumnCount(int count) override
    {
        headers.resize(static_cast<size_t>(count));
        // Columns that are added start 30 wide, while those already there keep their width.
        widths.resize(static_cast<size_t>(count), 30);
    }
    std::string GetItemText(int row, int column) const override
    {
        // Row 0 is the header row; another row or a column out of range reads as empty text
        // instead of failing.
        return row == 0 && column >= 0 && column < GetColumnCount() ? headers[static_cast<size_t>(column)] : std::string();
    }
    void SetItemText(int row, int column, const std::string& text) override
    {
        if (row == 0 && column >= 0 && column < GetColumnCount())
            headers[static_cast<size_t>(column)] = text;
    }
    // Unlike the text calls, the width calls throw std::out_of_range for a column that does not
    // exist, so a wrong index fails the test.
    int GetColumnWidth(int column) const override { return widths.at(static_cast<size_t>(column)); }
    void SetColumnWidth(int column, int width) override { widths.at(static_cast<size_t>(column)) = width; }
    void SetGridHeaderFont(int firstColumn, int lastColumn, bool emphasis) override
    {
        fontCalls.push_back({firstColumn, lastColumn, emphasis});
    }

    struct FontCall
    {
        int first;
        int last;
        bool emphasis;
        // Lets a test compare the whole list of recorded calls, order included, with one
        // EXPECT_EQ.
        bool operator==(const FontCall&) const = default;
    };

    std::vector<std::string> headers;
    std::vector<int> widths;
    std::vector<FontCall> fontCalls;
};

// Another language in force: a few translated titles.
ColumnTexts German()
{
    // Static, so the second callback can use the map without capturing it, and the map outlives
    // this call. There is no entry for "route", which makes that column take the English fallback.
    static const std::map<std::string, std::string> texts = {{"symbol", "Symbol-DE"}, {"price", "Preis"}, {"share", "Stueck"}};
    return {[] { return false; },
            [](const std::string& key, const std::string& english) {
                const auto it = texts.find(key);
                return it == texts.end() ? english : it->second;
            }};
}

// The built-in English texts.
ColumnTexts English()
{
    return {[] { return true; }, [](const std::string&, const std::string& english) { return english; }};
}

// Three columns are shown at 0 to 2, and Route starts hidden with index -1. The tests' expected
// widths of 50, 60, 40 and 45 come from here.
void DefineOrderColumns(ColumnsHelper& columns)
{
    columns.AddColumn({"Symbol", "symbol", 0, 50, 1});
    columns.AddColumn({"Price", "price", 1, 60, 0});
    columns.AddColumn({"Shares", "share", 2, 40, 0});
    columns.AddColumn({"Route", "route", -1, 45, 0});
}

class ColumnsHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The section exists but has no Columns element, so a layout found there later was put
        // there by the test itself.
        dir.WriteFile("QelConfig.xml", "<QelConfig><ORDERMGMT><Other>1</Other></ORDERMGMT></QelConfig>");
        ASSERT_EQ(db.Open(dir.Path()), 1);
        DefineOrderColumns(columns);
    }

    // Looks the section up on each call, so no node is held across a reopening of the store.
    pugi::xml_node Section() { return db.FindSection("ORDERMGMT"); }

    TempProgramDir dir;
    // A reference to the one shared instance, not a store of the test's own; the columns helper
    // below is new for each test.
    DBHelper& db = DBHelper::GetInstance();
    ColumnsHelper columns{English()};
};

// Loading a layout that has columns hides the ones it does not place: Symbol goes from 0 to -1
// because it is not named, and Shares from 2 to -1 because "x" is no index. An unknown title
// creates no column.
TEST_F(ColumnsHelperTest, ALayoutShowsOnlyTheColumnsItNames)
{
    pugi::xml_document parsed;
    parsed.load_string("<ORDERMGMT><Columns>"
                 "<Column index=\"0\" title=\"Route\" width=\"70\" />"
                 "<Column index=\"1\" title=\"Price\" width=\"0\" />"
                 "<Column index=\"x\" title=\"Shares\" width=\"20\" />"
                 "<Column index=\"2\" title=\"Unknown\" width=\"20\" />"
                 "</Columns></ORDERMGMT>");
    columns.LoadLayout(parsed.document_element());
    EXPECT_EQ(columns.GetColumnIndex("Route"), 0);
    EXPECT_EQ(columns.GetColumn("Route")->width, 70);
    EXPECT_EQ(columns.GetColumnIndex("Price"), 1);
    EXPECT_EQ(columns.GetColumn("Price")->width, 60); // a width of 0 is ignored
    EXPECT_EQ(columns.GetColumnIndex("Shares"), -1);
    EXPECT_EQ(columns.GetColumnIndex("Symbol"), -1);
    EXPECT_EQ(columns.GetColumnIndex("Unknown"), -1);
    EXPECT_EQ(columns.GetColumn("Unknown"), nullptr);
}

// Four columns are defined, so 0 to 3 are valid and 4 is the first index too high. The huge values
// must be turned away before anything is sized by them.
TEST_F(ColumnsHelperTest, IndexesOutsideTheDefinedColumnsAreIgnoredAndLogged)
{
    pugi::xml_document parsed;
    parsed.load_string("<ORDERMGMT><Columns>"
                       "<Column index=\"2147483647\" title=\"Route\" width=\"70\" />"
                       "<Column index=\"10000000\" title=\"Price\" width=\"10\" />"
                       "<Column index=\"-2\" title=\"Shares\" />"
                       "<Column index=\"4\" title=\"Symbol\" />"
                       "</Columns></ORDERMGMT>");
    GetActionLog().Open(dir.Path());
    columns.LoadLayout(parsed.document_element());
    // Closed before the folder is read, so the log is complete when its text is searched.
    GetActionLog().Close();
    for (const char* name : {"Symbol", "Price", "Shares", "Route"})
        EXPECT_EQ(columns.GetColumnIndex(name), -1) << name;
    // A refused index drops the whole entry: Route keeps its defined width of 45 and does not take
    // the 70 beside it.
    EXPECT_EQ(columns.GetColumn("Route")->width, 45);
    FakeGrid grid;
    columns.ApplyToGrid(grid);
    EXPECT_EQ(grid.GetColumnCount(), 0);

    std::string log;
    // The name of the log file is not assumed; whatever lies in the folder is joined into one
    // text.
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("Log")))
        log += dir.ReadFile("Log/" + entry.path().filename().string());
    EXPECT_NE(log.find("Column layout of ORDERMGMT: index 2147483647 of column Route is outside 0 to 3, ignored"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("index 10000000 of column Price"), std::string::npos);
    EXPECT_NE(log.find("index -2 of column Shares"), std::string::npos);
    EXPECT_NE(log.find("index 4 of column Symbol"), std::string::npos);
}

// A hand-edited layout: an index or width that is no whole number is not taken by its
// leading digits ("1O" is no column 1), and the log names it.
TEST_F(ColumnsHelperTest, NumbersThatDoNotReadWholeAreIgnoredAndLogged)
{
    pugi::xml_document parsed;
    parsed.load_string("<ORDERMGMT><Columns>"
                       "<Column index=\"1O\" title=\"Route\" width=\"70\" />"
                       "<Column index=\"0\" title=\"Price\" width=\"7O\" />"
                       "<Column index=\"1e0\" title=\"Shares\" />"
                       "</Columns></ORDERMGMT>");
    GetActionLog().Open(dir.Path());
    columns.LoadLayout(parsed.document_element());
    GetActionLog().Close();
    EXPECT_EQ(columns.GetColumnIndex("Route"), -1);
    EXPECT_EQ(columns.GetColumnIndex("Shares"), -1);
    // Index and width are judged apart: Price takes the good index 0 and keeps its width of 60
    // because "7O" is refused.
    EXPECT_EQ(columns.GetColumnIndex("Price"), 0);
    EXPECT_EQ(columns.GetColumn("Price")->width, 60);
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("Log")))
        log += dir.ReadFile("Log/" + entry.path().filename().string());
    EXPECT_NE(log.find("Column layout of ORDERMGMT: index \"1O\" of column Route is no whole number, ignored"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("width \"7O\" of column Price"), std::string::npos);
    // Exponent notation is refused too, although "1e0" would be 1 as a floating-point number.
    EXPECT_NE(log.find("index \"1e0\" of column Shares"), std::string::npos);
}

TEST_F(ColumnsHelperTest, WithoutColumnsTheDefinedLayoutStays)
{
    // Neither a section without a Columns element nor a null node counts as a layout that hides
    // everything, so the defined indexes survive both calls.
    columns.LoadLayout(Section());
    columns.LoadLayout(pugi::xml_node());
    EXPECT_EQ(columns.GetColumnIndex("Shares"), 2);
    EXPECT_EQ(columns.GetColumnIndex("Route"), -1);
}

TEST_F(ColumnsHelperTest, ASavedLayoutIsWrittenByNameAndRestored)
{
    // GetColumn returns a pointer into the helper, so these assignments change the layout that is
    // saved next.
    columns.GetColumn("Price")->index = -1;
    columns.GetColumn("Route")->index = 1;
    columns.GetColumn("Route")->width = 80;
    ASSERT_TRUE(columns.SaveLayout(Section()));

    ASSERT_EQ(db.Open(dir.Path()), 1);
    const pugi::xml_node saved = Section().child("Columns");
    ASSERT_TRUE(saved);
    std::ostringstream printed;
    saved.print(printed, "", pugi::format_raw);
    // The elements come in name order, not in grid order, and the index attribute carries the
    // position. Price is hidden and therefore has no element.
    EXPECT_EQ(printed.str(), "<Columns>"
                             "<Column index=\"1\" title=\"Route\" width=\"80\"/>"
                             "<Column index=\"2\" title=\"Shares\" width=\"40\"/>"
                             "<Column index=\"0\" title=\"Symbol\" width=\"50\"/>"
                             "</Columns>");

    ColumnsHelper restored;
    DefineOrderColumns(restored);
    restored.LoadLayout(Section());
    // Price matches as well: it is not named in the layout, so it is restored as hidden, and its
    // width is still the defined 60.
    for (const char* name : {"Symbol", "Price", "Shares", "Route"}) {
        EXPECT_EQ(restored.GetColumnIndex(name), columns.GetColumnIndex(name)) << name;
        EXPECT_EQ(restored.GetColumn(name)->width, columns.GetColumn(name)->width) << name;
    }

    // A second save replaces the first.
    columns.GetColumn("Route")->index = -1;
    ASSERT_TRUE(columns.SaveLayout(Section()));
    ASSERT_EQ(db.Open(dir.Path()), 1);
    const auto saved2 = Section().child("Columns").children();
    // With Route hidden, Shares and Symbol remain. Adding to the first save's three elements would
    // give five.
    EXPECT_EQ(std::distance(saved2.begin(), saved2.end()), 2);
    EXPECT_FALSE(columns.SaveLayout(pugi::xml_node()));
}

// The section as another program saved it meanwhile (taken in by a save of the settings):
// a screen closing with the layout it read writes nothing over it; a layout changed here
// is written.
TEST_F(ColumnsHelperTest, AnUnchangedLayoutLeavesWhatAnotherProgramSaved)
{
    columns.GetColumn("Route")->index = 1;
    ASSERT_TRUE(columns.SaveLayout(Section()));
    // A second helper plays the screen: what it loads here is the state its later save is compared
    // with.
    ColumnsHelper screen;
    DefineOrderColumns(screen);
    screen.LoadLayout(Section());
    // Reads the width from the section on each call, not from a helper; -1 means there is no Route
    // element.
    const auto routeWidth = [&] {
        for (const pugi::xml_node column : Section().child("Columns").children("Column"))
            if (std::string(column.attribute("title").value()) == "Route")
                return column.attribute("width").as_int();
        return -1;
    };
    // The 99 is set in the section behind the screen's back, while the screen still holds 45 for
    // Route.
    for (const pugi::xml_node column : Section().child("Columns").children("Column"))
        if (std::string(column.attribute("title").value()) == "Route")
            column.attribute("width").set_value(99);

    // False here means that nothing was written, not that a write failed.
    EXPECT_FALSE(screen.SaveLayout(Section()));
    EXPECT_EQ(routeWidth(), 99);
    screen.GetColumn("Symbol")->width = 70;
    EXPECT_TRUE(screen.SaveLayout(Section()));
    // One changed width is enough to write the full layout, so Route's 99 gives way to the
    // screen's 45.
    EXPECT_EQ(routeWidth(), screen.GetColumn("Route")->width);
}

TEST_F(ColumnsHelperTest, InEnglishTheHeadersAreTheNames)
{
    FakeGrid grid;
    // Starts with one column to show that applying the layout brings the grid to the three shown
    // ones.
    grid.SetColumnCount(1);
    columns.ApplyToGrid(grid);
    EXPECT_EQ(grid.headers, (std::vector<std::string>{"Symbol", "Price", "Shares"}));
    EXPECT_EQ(grid.widths, (std::vector<int>{50, 60, 40}));
    EXPECT_TRUE(grid.fontCalls.empty());

    grid.widths = {0, 75, 40};
    columns.ReadWidths(grid);
    // A stored width of 0 would be ignored on loading, whereas 1 can be saved and read back.
    EXPECT_EQ(columns.GetColumn("Symbol")->width, 1); // narrowed to nothing: kept at 1
    EXPECT_EQ(columns.GetColumn("Price")->width, 75);
}

TEST(ColumnsHelperLanguage, TranslatedHeadersAreFoundBackByTheirTitles)
{
    ColumnsHelper columns(German());
    DefineOrderColumns(columns);
    EXPECT_EQ(columns.GetColumn("Route")->title, "Route"); // no text for its key
    FakeGrid grid;
    columns.ApplyToGrid(grid);
    EXPECT_EQ(grid.headers, (std::vector<std::string>{"Symbol-DE", "Preis", "Stueck"}));
    // Name order: Price (1), Shares (2), Symbol (0).
    EXPECT_EQ(grid.fontCalls, (std::vector<FakeGrid::FontCall>{{0, 1, true}, {0, 2, true}, {0, 0, true}}));

    grid.widths = {55, 66, 77};
    // Grown after the three widths are set, so the fourth column gets a width of its own, 30. Its
    // header matches no title, and Route must stay at 45.
    grid.SetColumnCount(4);
    grid.headers[3] = "Nicht da";
    columns.ReadWidths(grid);
    EXPECT_EQ(columns.GetColumn("Symbol")->width, 55);
    EXPECT_EQ(columns.GetColumn("Price")->width, 66);
    EXPECT_EQ(columns.GetColumn("Shares")->width, 77);
    EXPECT_EQ(columns.GetColumn("Route")->width, 45);
}

TEST(ColumnsHelperOrder, ShownColumnsTakeTheirIndexAndHiddenOnesFillFromTheEnd)
{
    ColumnsHelper columns;
    columns.AddColumn({"A", "", 0, 50, 0});
    columns.AddColumn({"B", "", -1, 50, 0});
    columns.AddColumn({"C", "", 1, 50, 0});
    // A and C take places 0 and 1, and hidden B gets the last place, 2.
    EXPECT_EQ(columns.GetTitleOrder(), (std::vector<std::string>{"A", "C", "B"}));

    columns.AddColumn({"D", "", -1, 50, 0});
    columns.AddColumn({"E", "", 9, 50, 0}); // outside the list: left out
    // Five columns make five places. B takes the last, D the one before it, and place 2 stays
    // empty because E's index 9 does not fit.
    EXPECT_EQ(columns.GetTitleOrder(), (std::vector<std::string>{"A", "C", "", "D", "B"}));

    EXPECT_EQ(columns.GetColumnIndex("Z"), -1);
    EXPECT_EQ(columns.GetColumn("Z"), nullptr);
    // Asking for the unknown Z must not add a column, so the order still has five places.
    EXPECT_EQ(columns.GetTitleOrder().size(), 5u);
    EXPECT_EQ(columns.FindNameByTitle("C"), "C");
    EXPECT_EQ(columns.FindNameByTitle("Z"), "");
}

} // namespace
