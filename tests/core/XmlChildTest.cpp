/*
 * Sets and reads the text and numbers of child elements by name, and checks that both directions
 * agree. The setters reuse a child that exists, and the getters answer with an empty text or 0
 * when the child is missing or its text does not read as the number asked for. Two tests go beyond
 * the node tree: one looks for refused values in the action log, the other prints a document and
 * parses it again.
 */
#include "core/XmlChild.h"

#include "core/ActionLog.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <sstream>

#include <string>
#include <vector>

namespace {

std::vector<std::string> ChildNames(const pugi::xml_node& parent)
{
    std::vector<std::string> names;
    for (const pugi::xml_node e : parent.children())
        names.emplace_back(e.name());
    return names;
}

TEST(XmlChild, SettingAnExistingChildReplacesItsTextInPlace)
{
    pugi::xml_document document;
    const pugi::xml_node parent = document.append_child("Mail");
    SetChildText(parent, "From", "a");
    SetChildInt(parent, "Flag", 1);
    SetChildText(parent, "To", "b");
    const pugi::xml_node flag = SetChildInt(parent, "Flag", 6);
    EXPECT_EQ(flag, parent.child("Flag"));
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"From", "Flag", "To"}));
    EXPECT_EQ(GetChildText(parent, "Flag"), "6");
    // First and last child being the same node means a single text node: the 6 took the place of
    // the 1 and was not added after it, which would read "16".
    EXPECT_EQ(flag.first_child(), flag.last_child());
}

TEST(XmlChild, NumbersAreWrittenAsTheJournalsHoldThem)
{
    // The format is fixed at six decimals with no exponent, so the text grows with the value: 1e20
    // takes 21 digits before the point.
    const struct
    {
        double value;
        const char* text;
    } cases[] = {{12.5, "12.500000"}, {-0.1, "-0.100000"}, {0, "0.000000"}, {1e20, "100000000000000000000.000000"}};
    pugi::xml_document document;
    const pugi::xml_node parent = document.append_child("p");
    for (const auto& c : cases) {
        SetChildDouble(parent, "price", c.value);
        EXPECT_EQ(GetChildText(parent, "price"), c.text);
    }
    // Written as a subtraction because 2147483648 does not fit an int, so the literal with a minus
    // sign would have a wider type.
    SetChildInt(parent, "qty", -2147483647 - 1);
    EXPECT_EQ(GetChildText(parent, "qty"), "-2147483648");
}

TEST(XmlChild, NumbersAreReadFromTheWholeText)
{
    // Both getters read the same text and may differ: "12.500000" is no whole number, so it gives
    // 0 as a long and 12.5 as a double. Whole numbers are held to the 32-bit range: -2147483648
    // reads, while 99999999999 gives 0 even where a long could hold it.
    const struct
    {
        const char* text;
        long number;
        double real;
    } cases[] = {
        {"42", 42, 42},  {"  -7xyz", 0, 0}, {" 3.25 ", 0, 3.25}, {"+5", 5, 5},     {"abc", 0, 0},
        {"", 0, 0},      {"12.500000", 0, 12.5}, {"2O", 0, 0},   {"1e3", 0, 0},    {"nan", 0, 0},
        {"inf", 0, 0},   {"-2147483648", -2147483648L, -2147483648.0}, {"99999999999", 0, 99999999999.0},
        // A journal holds no thousands groups: "1,500" is no 1500 (nor 1.5).
        {"1,500", 0, 0}, {"0,500", 0, 0},
    };
    pugi::xml_document document;
    const pugi::xml_node parent = document.append_child("p");
    for (const auto& c : cases) {
        SetChildText(parent, "v", c.text);
        EXPECT_EQ(GetChildLong(parent, "v"), c.number) << c.text;
        EXPECT_DOUBLE_EQ(GetChildDouble(parent, "v"), c.real) << c.text;
    }
}

// A journal's value that does not read counts as 0, and the action log names it with its
// element.
TEST(XmlChild, AValueThatDoesNotReadIsNamedInTheActionLog)
{
    TempProgramDir dir;
    GetActionLog().Open(dir.Path());
    pugi::xml_document document;
    const pugi::xml_node parent = document.append_child("Order");
    SetChildText(parent, "Price", "1,500");
    SetChildText(parent, "Shares", "2O");
    EXPECT_DOUBLE_EQ(GetChildDouble(parent, "Price"), 0);
    EXPECT_EQ(GetChildLong(parent, "Shares"), 0);
    // The log is closed before its files are read, so the search below runs on what has been
    // written out.
    GetActionLog().Close();
    std::string log;
    // The log's file name is not assumed; whatever lies in the Log folder is joined and searched.
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("Log")))
        log += dir.ReadFile("Log/" + entry.path().filename().string());
    EXPECT_NE(log.find("Setting Order/Price: \"1,500\" is no number of it, 0 is used"), std::string::npos) << log;
    EXPECT_NE(log.find("Setting Order/Shares: \"2O\" is no number of it, 0 is used"), std::string::npos) << log;
}

TEST(XmlChild, AMissingParentOrChildReadsEmpty)
{
    pugi::xml_document document;
    const pugi::xml_node parent = document.append_child("p");
    // append_child is not a const member, so it is called on a copy. An xml_node is a handle, and
    // the copy adds to the same element.
    pugi::xml_node(parent).append_child("empty");
    EXPECT_EQ(GetChildText(pugi::xml_node(), "v"), "");
    EXPECT_EQ(GetChildLong(pugi::xml_node(), "v"), 0);
    EXPECT_EQ(GetChildDouble(parent, "missing"), 0);
    EXPECT_EQ(GetChildText(parent, "empty"), "");
    EXPECT_FALSE(SetChildText(pugi::xml_node(), "v", "x"));
}

TEST(XmlChild, ControlCharactersAreDroppedSoTheFileStaysWellFormed)
{
    pugi::xml_document document;
    const pugi::xml_node root = document.append_child("r");
    // The literal is split after \x01 and \x1b because a hex escape takes in every hex digit that
    // follows, and b and d are such digits. The tab is a control character XML allows, so it
    // stays.
    SetChildText(root, "note", "a\x01" "b\tc\x1b" "d\x7f<&>");
    EXPECT_EQ(GetChildText(root, "note"), "ab\tcd<&>");

    std::ostringstream printed;
    document.save(printed);
    // pugixml prints control characters in texts as numeric references such as &#1;, which XML 1.0
    // forbids, so a "&#" here would mean one got through.
    EXPECT_EQ(printed.str().find("&#"), std::string::npos);
    pugi::xml_document reread;
    const pugi::xml_parse_result parsed = reread.load_string(printed.str().c_str());
    ASSERT_TRUE(parsed) << parsed.description();
    EXPECT_EQ(GetChildText(reread.document_element(), "note"), "ab\tcd<&>");
}

} // namespace
