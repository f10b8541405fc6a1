#include "core/XmlMerge.h"

#include "core/XmlFile.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

struct MergeCase
{
    const char* what;
    const char* base;   // the file as this program read it
    const char* theirs; // the file as another program saved it since
    const char* ours;   // this program's copy now
    const char* merged;
    XmlBothAdded bothAdded = XmlBothAdded::KeepBoth;
};

const MergeCase kMergeCases[] = {
    {"their value is taken", "<S><A><K>1</K><L>1</L></A></S>", "<S><A><K>2</K><L>1</L></A></S>",
     "<S><A><K>1</K><L>3</L></A></S>", "<S><A><K>2</K><L>3</L></A></S>"},
    {"a value both changed keeps ours", "<S><A><K>1</K></A></S>", "<S><A><K>2</K></A></S>",
     "<S><A><K>3</K></A></S>", "<S><A><K>3</K></A></S>"},
    {"their new section goes after the one it follows", "<S><A /><B><K>1</K></B></S>",
     "<S><A /><N><V>x</V></N><B><K>1</K></B></S>", "<S><A /><B><K>2</K></B></S>",
     "<S><A /><N><V>x</V></N><B><K>2</K></B></S>"},
    {"a setting both added keeps ours", "<S><A /></S>", "<S><A /><N>1</N></S>", "<S><A /><N>2</N></S>",
     "<S><A /><N>2</N></S>", XmlBothAdded::OursStands},
    {"a new first element goes first", "<S><A /></S>", "<S><N /><A /></S>", "<S><A /><O /></S>",
     "<S><N /><A /><O /></S>"},
    {"their removal is taken", "<S><A /><B><K>1</K></B></S>", "<S><A /></S>", "<S><A /><B><K>1</K></B></S>",
     "<S><A /></S>"},
    {"a removal of what we changed keeps ours", "<S><A /><B><K>1</K></B></S>", "<S><A /></S>",
     "<S><A /><B><K>2</K></B></S>", "<S><A /><B><K>2</K></B></S>"},
    {"records of both are kept in order", "<J><L><R>101</R></L></J>", "<J><L><R>101</R><R>202</R></L></J>",
     "<J><L><R>101</R><R>303</R></L></J>", "<J><L><R>101</R><R>202</R><R>303</R></L></J>"},
    {"records into an empty list", "<J><L /></J>", "<J><L><R>101</R></L></J>", "<J><L><R>202</R></L></J>",
     "<J><L><R>101</R><R>202</R></L></J>"},
    {"a record they removed goes, one we added stays", "<J><L><R>1</R><R>2</R></L></J>", "<J><L><R>2</R></L></J>",
     "<J><L><R>1</R><R>2</R><R>3</R></L></J>", "<J><L><R>2</R><R>3</R></L></J>"},
    {"a record they changed in a list of one length", "<J><L><R>1</R><R>2</R></L></J>",
     "<J><L><R>1</R><R>9</R></L></J>", "<J><L><R>1</R><R>2</R></L></J>", "<J><L><R>1</R><R>9</R></L></J>"},
    {"their emptied list is taken", "<J><L><R>1</R><R>2</R></L></J>", "<J><L /></J>",
     "<J><L><R>1</R><R>2</R><R>3</R></L></J>", "<J><L><R>3</R></L></J>"},
    {"their attribute is taken", "<S><W name=\"a\" /></S>", "<S><W name=\"b\" /></S>", "<S><W name=\"a\" /></S>",
     "<S><W name=\"b\" /></S>"},
    {"another root takes nothing", "<S><A>1</A></S>", "<T><A>2</A></T>", "<S><A>1</A></S>", "<S><A>1</A></S>"},
};

TEST(XmlMerge, TakesWhatTheOtherProgramChangedAndKeepsOurs)
{
    for (const MergeCase& c : kMergeCases) {
        pugi::xml_document base;
        pugi::xml_document theirs;
        pugi::xml_document ours;
        ASSERT_TRUE(base.load_string(c.base) && theirs.load_string(c.theirs) && ours.load_string(c.ours)) << c.what;
        MergeXmlChanges(ours, base, theirs, c.bothAdded);
        pugi::xml_document expected;
        expected.load_string(c.merged);
        EXPECT_EQ(XmlText(ours), XmlText(expected)) << c.what;
    }
}

// The nodes of our copy that the other program did not touch stay the same nodes (callers
// may hold them across a save).
TEST(XmlMerge, KeepsOurUntouchedNodes)
{
    pugi::xml_document base;
    pugi::xml_document theirs;
    pugi::xml_document ours;
    base.load_string("<S><A><K>1</K></A><B><K>1</K></B></S>");
    theirs.load_string("<S><A><K>2</K></A><B><K>1</K></B><C /></S>");
    ours.load_string("<S><A><K>1</K></A><B><K>3</K></B></S>");
    const pugi::xml_node a = ours.child("S").child("A");
    const pugi::xml_node b = ours.child("S").child("B");
    MergeXmlChanges(ours, base, theirs, XmlBothAdded::OursStands);
    EXPECT_EQ(ours.child("S").child("A"), a);
    EXPECT_EQ(ours.child("S").child("B"), b);
    EXPECT_STREQ(a.child_value("K"), "2");
    EXPECT_STREQ(b.child_value("K"), "3");
}

} // namespace
