#pragma once

#include <pugixml.hpp>

#include <functional>
#include <set>
#include <string>
#include <vector>

// Takes into `ours`, this program's copy of an XML file, what another program changed in
// the file (`theirs`, the file as it now is) since this program last read or wrote it
// (`base`), so that a save writes both programs' changes. Elements are matched level by
// level: an element whose name is unique at its level by its name; a run of records of a
// keyed list (XmlKeyedList) by their keys; any other run of elements of one name
// (journal records) by position while its length is unchanged, else by their whole
// text. What only they changed is taken: a changed value, an added element (placed
// after the element it follows in their file), a removed one. Where both changed the
// same element this program's change stands, and nodes of `ours` that the other program
// did not change stay where they are. The root elements must have one name; otherwise
// nothing is taken.
// Where both added an element of a name new at its level, with different content: in a
// file of records (journals) both are records and both are kept; in a file of settings
// both are one setting and this program's stands.
enum class XmlBothAdded
{
    OursStands,
    KeepBoth,
};

// A list of a file whose records carry a key, an attribute or the text of a child
// element (an alert's ID, a list's windowid, a row's place). Its records are matched by
// their keys, never by their places in the file: an edit or a removal reaches the record
// it was made on whatever the other program added or removed around it. A run is taken
// for the list only when every record of it has a key and no key is there twice.
struct XmlKeyedList
{
    const char* element;                // the records' name
    const char* keyAttribute = nullptr; // the key is this attribute's value...
    const char* keyChild = nullptr;     // ...or this child element's text
    // For a list whose keys the program gives (an id, a place): a key none of `taken`
    // holds, for a record this program added whose key another program gave its own new
    // record meanwhile. Null: a key names one record for every program, and what both
    // added under it is taken together, this program's values standing.
    std::string (*freeKey)(const std::string& key, const std::set<std::string>& taken) = nullptr;
};

struct XmlMergeRules
{
    XmlMergeRules(XmlBothAdded both = XmlBothAdded::OursStands) : bothAdded(both) {}

    XmlBothAdded bothAdded;
    std::vector<XmlKeyedList> keyedLists;
    // Told of each record of `ours` that took a free key, with the key it had.
    std::function<void(const pugi::xml_node& record, const std::string& oldKey)> moved;
};

void MergeXmlChanges(pugi::xml_node ours, const pugi::xml_node& base, const pugi::xml_node& theirs,
                     const XmlMergeRules& rules);
