#include "core/XmlChild.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> ChildNames(const TiXmlElement& parent)
{
    std::vector<std::string> names;
    for (const TiXmlElement* e = parent.FirstChildElement(); e; e = e->NextSiblingElement())
        names.emplace_back(e->Value());
    return names;
}

TEST(XmlChild, SettingAnExistingChildReplacesItsTextInPlace)
{
    TiXmlElement parent("Mail");
    SetChildText(&parent, "From", "a");
    SetChildInt(&parent, "Flag", 1);
    SetChildText(&parent, "To", "b");
    TiXmlElement* flag = SetChildInt(&parent, "Flag", 6);
    EXPECT_EQ(flag, parent.FirstChildElement("Flag"));
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"From", "Flag", "To"}));
    EXPECT_EQ(GetChildText(&parent, "Flag"), "6");
    EXPECT_EQ(flag->FirstChild(), flag->LastChild());
}

TEST(XmlChild, NumbersAreWrittenAsTheJournalsHoldThem)
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = {{12.5, "12.500000"}, {-0.1, "-0.100000"}, {0, "0.000000"}, {1e20, "100000000000000000000.000000"}};
    TiXmlElement parent("p");
    for (const auto& c : cases) {
        SetChildDouble(&parent, "price", c.value);
        EXPECT_EQ(GetChildText(&parent, "price"), c.text);
    }
    SetChildInt(&parent, "qty", -2147483647 - 1);
    EXPECT_EQ(GetChildText(&parent, "qty"), "-2147483648");
}

TEST(XmlChild, NumbersAreReadFromTheStartOfTheText)
{
    const struct
    {
        const char* text;
        long number;
        double real;
    } cases[] = {
        {"42", 42, 42},      {"  -7xyz", -7, -7},  {" 3.25 ", 3, 3.25}, {"+5", 5, 5},
        {"abc", 0, 0},       {"", 0, 0},           {"12.500000", 12, 12.5},
    };
    TiXmlElement parent("p");
    for (const auto& c : cases) {
        SetChildText(&parent, "v", c.text);
        EXPECT_EQ(GetChildLong(&parent, "v"), c.number) << c.text;
        EXPECT_DOUBLE_EQ(GetChildDouble(&parent, "v"), c.real) << c.text;
    }
}

TEST(XmlChild, AMissingParentOrChildReadsEmpty)
{
    TiXmlElement parent("p");
    parent.LinkEndChild(new TiXmlElement("empty"));
    EXPECT_EQ(GetChildText(nullptr, "v"), "");
    EXPECT_EQ(GetChildLong(nullptr, "v"), 0);
    EXPECT_EQ(GetChildDouble(&parent, "missing"), 0);
    EXPECT_EQ(GetChildText(&parent, "empty"), "");
    EXPECT_EQ(SetChildText(nullptr, "v", "x"), nullptr);
}

TEST(XmlChild, ControlCharactersAreDroppedSoTheFileStaysWellFormed)
{
    TiXmlDocument document;
    auto* root = new TiXmlElement("r");
    document.LinkEndChild(root);
    SetChildText(root, "note", "a\x01" "b\tc\x1b" "d\x7f<&>");
    EXPECT_EQ(GetChildText(root, "note"), "ab\tcd<&>");

    TiXmlPrinter printer;
    document.Accept(&printer);
    EXPECT_EQ(std::string(printer.CStr()).find("&#x01;"), std::string::npos);
    TiXmlDocument reread;
    reread.Parse(printer.CStr());
    ASSERT_FALSE(reread.Error()) << reread.ErrorDesc();
    EXPECT_EQ(GetChildText(reread.RootElement(), "note"), "ab\tcd<&>");
}

} // namespace
