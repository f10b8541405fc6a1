#pragma once

#include <pugixml.hpp>

// Takes into `ours`, this program's copy of an XML file, what another program changed in
// the file (`theirs`, the file as it now is) since this program last read or wrote it
// (`base`), so that a save writes both programs' changes. Elements are matched level by
// level: an element whose name is unique at its level by its name, a run of elements of
// one name (journal records, alerts) by position while its length is unchanged, else by
// their whole text. What only they changed is taken: a changed value, an added element
// (placed after the element it follows in their file), a removed one. Where both changed
// the same element this program's change stands, and nodes of `ours` that the other
// program did not change stay where they are. The root elements must have one name;
// otherwise nothing is taken.
// Where both added an element of a name new at its level, with different content: in a
// file of records (journals) both are records and both are kept; in a file of settings
// both are one setting and this program's stands.
enum class XmlBothAdded
{
    OursStands,
    KeepBoth,
};
void MergeXmlChanges(pugi::xml_node ours, const pugi::xml_node& base, const pugi::xml_node& theirs,
                     XmlBothAdded bothAdded);
