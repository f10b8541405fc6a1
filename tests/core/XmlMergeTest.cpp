/*
 * Runs three-way merges over small XML texts and compares the outcome as text. Each table row
 * gives a common base, the other program's later version, our current version and the expected
 * result. MergeXmlChanges edits our document in place, so that document is what gets compared. One
 * table merges without record keys; the other passes rules that name the keys and collects a
 * report for each record of ours that took a new one. A separate test checks that nodes keep their
 * identity, which a comparison of texts can't show.
 */
#include "core/XmlMerge.h"

#include "core/XmlFile.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

struct MergeCase
{
    const char* what;
    const char* base;   // the file as this program read it
    const char* theirs; // the file as another program saved it since
    const char* ours;   // this program's copy now
    const char* merged;
    // Decides what happens when both sides add the same element. Under KeepBoth the additions
    // stand side by side, theirs first, as in the record rows; under OursStands their N of 1 is
    // dropped for our N of 2. A row that leaves the field out gets KeepBoth.
    XmlBothAdded bothAdded = XmlBothAdded::KeepBoth;
};

// Each side is measured against the base, not against the other side. In the first row K goes from
// 1 to 2 on their side and L from 1 to 3 on ours, so the result holds K 2 and L 3. Records follow
// the same rule: with base 1, 2, theirs 2 and ours 1, 2, 3, record 1 goes because they dropped it,
// and 3 stays because the base never had it.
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
        // The argument order differs from the table's: ours comes first because it is the document
        // that changes, then base, then theirs. Swapping base and theirs would turn their changes
        // round.
        MergeXmlChanges(ours, base, theirs, c.bothAdded);
        pugi::xml_document expected;
        expected.load_string(c.merged);
        // The expected text is parsed and written by the same function as the result, so the way a
        // literal is spaced or closes an empty element makes no difference.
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
    // These handles are taken before the merge. Two pugi::xml_node handles are equal only when
    // they refer to the same node, so a merge that swapped A for a copy of their A would fail here
    // even with the right text in it.
    const pugi::xml_node a = ours.child("S").child("A");
    const pugi::xml_node b = ours.child("S").child("B");
    MergeXmlChanges(ours, base, theirs, XmlBothAdded::OursStands);
    EXPECT_EQ(ours.child("S").child("A"), a);
    EXPECT_EQ(ours.child("S").child("B"), b);
    // Their new K is read through the old handle: A takes a change below it and is still the same
    // node.
    EXPECT_STREQ(a.child_value("K"), "2");
    EXPECT_STREQ(b.child_value("K"), "3");
}

std::string NextNumber(const std::string&, const std::set<std::string>& taken)
{
    // Gives one above the largest key, so gaps are not filled: {4, 5, 6} gives 7, {1, 3} gives 4
    // and an empty set gives 1. The keys must be numbers that fit an int, as std::stoi throws on
    // others.
    int largest = 0;
    for (const std::string& key : taken)
        largest = std::max(largest, std::stoi(key));
    return std::to_string(largest + 1);
}

// Lists of records with keys: an alert's ID child and a row's place (given by the
// program), a list's id attribute (one record for every program).
XmlMergeRules KeyedRules(std::vector<std::string>* moved)
{
    XmlMergeRules rules(XmlBothAdded::OursStands);
    // An entry names the record element, then its key attribute or, after a nullptr, its key
    // child, then the function that finds a free key. List has no such function: the same id on
    // both sides means one record, whose contents are merged, whereas two new Alerts with the same
    // ID stay two records.
    rules.keyedLists = {{"Alert", nullptr, "ID", NextNumber}, {"List", "id"}, {"Row", "at", nullptr, NextNumber}};
    // The lambda keeps the caller's pointer, so the vector has to outlive the rules. The record
    // must already carry its new key when this is called, because the part after the arrow is read
    // from it. A Row is read by its at attribute; an Alert has none and falls back to its ID
    // child.
    rules.moved = [moved](const pugi::xml_node& record, const std::string& oldKey) {
        moved->push_back(std::string(record.name()) + " " + oldKey + " -> "
                         + (record.attribute("at") ? record.attribute("at").value() : record.child_value("ID")));
    };
    return rules;
}

struct KeyedCase
{
    const char* what;
    const char* base;
    const char* theirs;
    const char* ours;
    const char* merged;
    // An empty list means that no key clashed.
    std::vector<std::string> moved; // records of ours given a free key
};

// In the second row both sides gave 5 to a new record. Theirs also has 6, so ours becomes 7 and
// goes behind theirs, whose numbers don't change. In the third row they removed 2 and added 4, so
// all versions have three records; matching by position would put our Z on their record 4, while
// matching by ID puts it on 3.
const KeyedCase kKeyedCases[] = {
    {"both add a first record under one number: ours takes the next", "<S><A /></S>",
     "<S><A><Alert><ID>1</ID><N>b</N></Alert></A></S>", "<S><A><Alert><ID>1</ID><N>a</N></Alert></A></S>",
     "<S><A><Alert><ID>1</ID><N>b</N></Alert><Alert><ID>2</ID><N>a</N></Alert></A></S>", {"Alert 1 -> 2"}},
    {"both add to a list: ours takes one above the largest",
     "<S><A><Alert><ID>4</ID><N>x</N></Alert></A></S>",
     "<S><A><Alert><ID>4</ID><N>x</N></Alert><Alert><ID>5</ID><N>b</N></Alert><Alert><ID>6</ID><N>c</N></Alert></A></S>",
     "<S><A><Alert><ID>4</ID><N>x</N></Alert><Alert><ID>5</ID><N>a</N></Alert></A></S>",
     "<S><A><Alert><ID>4</ID><N>x</N></Alert><Alert><ID>5</ID><N>b</N></Alert><Alert><ID>6</ID><N>c</N></Alert>"
     "<Alert><ID>7</ID><N>a</N></Alert></A></S>",
     {"Alert 5 -> 7"}},
    {"their removal and addition keep the length: our edit reaches its own record",
     "<S><A><Alert><ID>1</ID><N>x</N></Alert><Alert><ID>2</ID><N>y</N></Alert><Alert><ID>3</ID><N>z</N></Alert></A></S>",
     "<S><A><Alert><ID>1</ID><N>x</N></Alert><Alert><ID>3</ID><N>z</N></Alert><Alert><ID>4</ID><N>w</N></Alert></A></S>",
     "<S><A><Alert><ID>1</ID><N>x</N></Alert><Alert><ID>2</ID><N>y</N></Alert><Alert><ID>3</ID><N>Z</N></Alert></A></S>",
     "<S><A><Alert><ID>1</ID><N>x</N></Alert><Alert><ID>3</ID><N>Z</N></Alert><Alert><ID>4</ID><N>w</N></Alert></A></S>",
     {}},
    {"our removal leaves their new record and their edit of another",
     "<S><A><Alert><ID>1</ID><N>x</N></Alert><Alert><ID>2</ID><N>y</N></Alert></A></S>",
     "<S><A><Alert><ID>1</ID><N>X</N></Alert><Alert><ID>2</ID><N>y</N></Alert><Alert><ID>3</ID><N>b</N></Alert></A></S>",
     "<S><A><Alert><ID>2</ID><N>y</N></Alert></A></S>",
     "<S><A><Alert><ID>2</ID><N>y</N></Alert><Alert><ID>3</ID><N>b</N></Alert></A></S>", {}},
    {"both add one list: the records of both are kept, ours at the next free place", "<S><L /></S>",
     "<S><L><List id=\"5\" name=\"b\"><Rows><Row at=\"1\">B</Row></Rows><C>b</C></List></L></S>",
     "<S><L><List id=\"5\" name=\"a\"><Rows><Row at=\"1\">A</Row></Rows><C>a</C></List></L></S>",
     "<S><L><List id=\"5\" name=\"a\"><Rows><Row at=\"1\">B</Row><Row at=\"2\">A</Row></Rows><C>a</C></List></L></S>",
     {"Row 1 -> 2"}},
    {"both make the rows of a list: both rows are kept", "<S><List id=\"1\" /></S>",
     "<S><List id=\"1\"><Rows><Row at=\"8\">B</Row></Rows></List></S>",
     "<S><List id=\"1\"><Rows><Row at=\"8\">A</Row></Rows></List></S>",
     "<S><List id=\"1\"><Rows><Row at=\"8\">B</Row><Row at=\"9\">A</Row></Rows></List></S>", {"Row 8 -> 9"}},
    {"both make one setting that holds no records: ours stands", "<S><List id=\"1\" /></S>",
     "<S><List id=\"1\"><Columns><Column title=\"a\" /></Columns></List></S>",
     "<S><List id=\"1\"><Columns><Column title=\"b\" /></Columns></List></S>",
     "<S><List id=\"1\"><Columns><Column title=\"b\" /></Columns></List></S>", {}},
    {"records without their key are matched as before", "<S><A><Alert><N>x</N></Alert></A></S>",
     "<S><A><Alert><N>x</N></Alert><Alert><N>b</N></Alert></A></S>",
     "<S><A><Alert><N>x</N></Alert><Alert><N>a</N></Alert></A></S>",
     "<S><A><Alert><N>x</N></Alert><Alert><N>b</N></Alert><Alert><N>a</N></Alert></A></S>", {}},
};

TEST(XmlMerge, MatchesRecordsByTheirKeysAndGivesOurNewOneAFreeKey)
{
    for (const KeyedCase& c : kKeyedCases) {
        SCOPED_TRACE(c.what);
        pugi::xml_document base;
        pugi::xml_document theirs;
        pugi::xml_document ours;
        ASSERT_TRUE(base.load_string(c.base) && theirs.load_string(c.theirs) && ours.load_string(c.ours));
        std::vector<std::string> moved;
        MergeXmlChanges(ours, base, theirs, KeyedRules(&moved));
        pugi::xml_document expected;
        expected.load_string(c.merged);
        EXPECT_EQ(XmlText(ours), XmlText(expected));
        // Compares the number and the order of the reports too, so a record renumbered without a
        // report fails, as does a report for a record that kept its key.
        EXPECT_EQ(moved, c.moved);
    }
}

} // namespace
