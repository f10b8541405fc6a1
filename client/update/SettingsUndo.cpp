/*
 * Keeps an XML record of what updates change in a settings tree, and undoes those changes later.
 * Record compares the tree before and after one update, section by section, and merges the
 * differences into what earlier updates left in the record: the oldest state stays as Before, the
 * newest becomes After. Reverse walks that record, puts Before back where the tree still reads
 * like After, and names what it left alone. States are compared as text, so the helpers that print
 * elements and attributes decide what counts as a change.
 */
#include "client/update/SettingsUndo.h"

#include <algorithm>
#include <sstream>

namespace settings_undo {

namespace {

// The elements named `name` under `parent` (every one when `name` is empty), one after
// the other as written without formatting: two states compare by this text.
std::string ElementsText(const pugi::xml_node& parent, const char* name = "")
{
    // Comments and loose text directly under `parent` are passed over, so only elements can make
    // two states differ. The order of the elements counts.
    std::ostringstream text;
    for (const pugi::xml_node element : parent.children()) {
        if (element.type() == pugi::node_element && (!*name || std::string_view(element.name()) == name))
            element.print(text, "", pugi::format_raw);
    }
    return text.str();
}

// A section's attributes (IDConfig keeps its values so), as written.
std::string AttributesText(const pugi::xml_node& element)
{
    std::string text;
    for (const pugi::xml_attribute attribute : element.attributes())
        text.append(attribute.name()).append("=\"").append(attribute.value()).append("\" ");
    return text;
}

void CopyAttributes(const pugi::xml_node& from, pugi::xml_node to)
{
    // Emptied first, so that attributes missing from `from` go and the order becomes that of
    // `from`, which AttributesText compares too.
    while (to.first_attribute())
        to.remove_attribute(to.first_attribute());
    for (const pugi::xml_attribute attribute : from.attributes())
        to.append_attribute(attribute.name()) = attribute.value();
}

void CopyElements(const pugi::xml_node& from, const char* name, pugi::xml_node to)
{
    for (const pugi::xml_node element : from.children(name))
        to.append_copy(element);
}

pugi::xml_node FindKey(const pugi::xml_node& undo, const char* section, const char* name)
{
    for (const pugi::xml_node key : undo.children("Key")) {
        if (std::string_view(key.attribute("section").value()) == section
            && std::string_view(key.attribute("name").value()) == name)
            return key;
    }
    return {};
}

bool SectionAdded(const pugi::xml_node& undo, const char* section)
{
    return static_cast<bool>(undo.find_child_by_attribute("Section", "name", section));
}

// The names of the elements under either section, each once, in the order first met.
std::vector<std::string> KeyNames(const pugi::xml_node& a, const pugi::xml_node& b)
{
    // Both sections are walked because a removed key is found only in the first and an added one
    // only in the second. Two z elements give one name, as ElementsText takes them together.
    std::vector<std::string> names;
    for (const pugi::xml_node section : {a, b}) {
        for (const pugi::xml_node key : section.children()) {
            if (key.type() == pugi::node_element && std::find(names.begin(), names.end(), key.name()) == names.end())
                names.emplace_back(key.name());
        }
    }
    return names;
}

void RecordAttributes(const pugi::xml_node& before, const pugi::xml_node& after, pugi::xml_node undo)
{
    const std::string now = AttributesText(after);
    if (AttributesText(before) == now)
        return;
    pugi::xml_node change = undo.find_child_by_attribute("Attributes", "section", after.name());
    if (!change) {
        change = undo.append_child("Attributes");
        change.append_attribute("section") = after.name();
        CopyAttributes(before, change.append_child("Before"));
    } else if (AttributesText(change.child("Before")) == now) {
        // This update brought the attributes back to their state before the first recorded change,
        // so nothing is left to reverse.
        undo.remove_child(change);
        return;
    }
    // The old After has to go first: child("After") finds the first one, so a second one appended
    // behind it would never be read.
    change.remove_child("After");
    CopyAttributes(after, change.append_child("After"));
}

void RecordSection(const pugi::xml_node& before, const pugi::xml_node& after, pugi::xml_node undo)
{
    RecordAttributes(before, after, undo);
    const char* section = after.name();
    for (const std::string& name : KeyNames(before, after)) {
        const std::string now = ElementsText(after, name.c_str());
        if (ElementsText(before, name.c_str()) == now)
            continue;
        // Before is left as it is here. If one update takes z from 1 to 5 and the next from 5 to
        // 9, the record reads 1 and 9; a third that sets 1 again drops the key.
        if (pugi::xml_node key = FindKey(undo, section, name.c_str())) {
            key.remove_child("After");
            CopyElements(after, name.c_str(), key.append_child("After"));
            if (ElementsText(key.child("Before")) == now)
                undo.remove_child(key);
            continue;
        }
        pugi::xml_node key = undo.append_child("Key");
        key.append_attribute("section") = section;
        key.append_attribute("name") = name.c_str();
        CopyElements(before, name.c_str(), key.append_child("Before"));
        CopyElements(after, name.c_str(), key.append_child("After"));
    }
}

// Puts the key's Before elements in place of what the section holds of it now.
void PutBack(const pugi::xml_node& key, pugi::xml_node section)
{
    const char* name = key.attribute("name").value();
    // Collected before anything is inserted, since the copies bear the same name and would
    // otherwise be removed with the old elements.
    std::vector<pugi::xml_node> now;
    for (const pugi::xml_node element : section.children(name))
        now.push_back(element);
    // Each copy goes in front of the first old element, which keeps their order and the key's
    // place in the section. With no old element left, they go to the section's end.
    for (const pugi::xml_node element : key.child("Before").children()) {
        if (!now.empty())
            section.insert_copy_before(element, now.front());
        else
            section.append_copy(element);
    }
    for (const pugi::xml_node element : now)
        section.remove_child(element);
}

} // namespace

void Record(const pugi::xml_node& before, const pugi::xml_node& after, pugi::xml_node undo)
{
    for (const pugi::xml_node section : after.children()) {
        if (section.type() != pugi::node_element || SectionAdded(undo, section.name()))
            continue;
        if (const pugi::xml_node old = before.child(section.name()))
            RecordSection(old, section, undo);
        else
            undo.append_child("Section").append_attribute("name") = section.name();
    }
}

// Works on `settings` in place and leaves `undo` unchanged.
std::vector<std::string> Reverse(const pugi::xml_node& undo, pugi::xml_node settings)
{
    std::vector<std::string> kept;
    for (const pugi::xml_node change : undo.children()) {
        if (std::string_view(change.name()) == "Section") {
            settings.remove_child(change.attribute("name").value());
            continue;
        }
        if (std::string_view(change.name()) == "Attributes") {
            pugi::xml_node section = settings.child(change.attribute("section").value());
            // A section that is gone by now is not made again, and it is not reported either.
            if (!section)
                continue;
            if (AttributesText(section) == AttributesText(change.child("After")))
                CopyAttributes(change.child("Before"), section);
            else
                kept.push_back(std::string(section.name()) + " (its attributes)");
            continue;
        }
        if (std::string_view(change.name()) != "Key")
            continue;
        const char* sectionName = change.attribute("section").value();
        const char* name = change.attribute("name").value();
        pugi::xml_node section = settings.child(sectionName);
        // An empty name would make ElementsText take in every element of the section.
        if (!section || !*name)
            continue;
        // An empty Before means the updates added the key, so it goes whatever it holds now. For a
        // key they removed, After is empty, and the old elements return only if the section still
        // has none of that name.
        if (!change.child("Before").first_child() || ElementsText(section, name) == ElementsText(change.child("After")))
            PutBack(change, section);
        else
            kept.push_back(std::string(sectionName) + "/" + name);
    }
    return kept;
}

} // namespace settings_undo
