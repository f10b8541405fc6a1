#include "core/XmlMerge.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// A node and all below it as a text that is the same for the same content, however the
// node came to be: an empty text node (left by a value set empty) counts as none, as it
// does in the file once saved and read again. Values are written with their lengths.
void AppendKey(const pugi::xml_node& node, std::string& key)
{
    const auto value = [&key](char kind, const char* text) {
        const size_t length = std::strlen(text);
        key.append(1, kind).append(std::to_string(length)).append(1, ':').append(text, length);
    };
    switch (node.type()) {
    case pugi::node_element:
        value('<', node.name());
        for (const pugi::xml_attribute attribute : node.attributes()) {
            value('=', attribute.name());
            value('"', attribute.value());
        }
        for (const pugi::xml_node child : node.children())
            AppendKey(child, key);
        key += '>';
        break;
    case pugi::node_pcdata:
    case pugi::node_cdata:
        if (*node.value())
            value('t', node.value());
        break;
    case pugi::node_comment:
        value('!', node.value());
        break;
    default:
        break;
    }
}

std::string Key(const pugi::xml_node& node)
{
    std::string key;
    AppendKey(node, key);
    return key;
}

struct Child
{
    pugi::xml_node node;
    std::string text;
};

// The element children of `parent` by name, each run in document order.
std::map<std::string, std::vector<Child>> ElementsByName(const pugi::xml_node& parent)
{
    std::map<std::string, std::vector<Child>> runs;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            runs[child.name()].push_back({child, Key(child)});
    }
    return runs;
}

bool HasElements(const pugi::xml_node& node)
{
    return static_cast<bool>(node.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; }));
}

bool SameAttributes(const pugi::xml_node& a, const pugi::xml_node& b)
{
    pugi::xml_attribute x = a.first_attribute();
    pugi::xml_attribute y = b.first_attribute();
    for (; x && y; x = x.next_attribute(), y = y.next_attribute()) {
        if (std::strcmp(x.name(), y.name()) != 0 || std::strcmp(x.value(), y.value()) != 0)
            return false;
    }
    return !x && !y;
}

void TakeAttributes(pugi::xml_node target, const pugi::xml_node& source)
{
    while (const pugi::xml_attribute attribute = target.first_attribute())
        target.remove_attribute(attribute);
    for (const pugi::xml_attribute attribute : source.attributes())
        target.append_copy(attribute);
}

void TakeContent(pugi::xml_node target, const pugi::xml_node& source)
{
    TakeAttributes(target, source);
    while (const pugi::xml_node child = target.first_child())
        target.remove_child(child);
    for (const pugi::xml_node child : source.children())
        target.append_copy(child);
}

void Merge(pugi::xml_node ours, const pugi::xml_node& base, const pugi::xml_node& theirs, const XmlMergeRules& rules);

bool KeyOf(const XmlKeyedList& list, const pugi::xml_node& record, std::string& key)
{
    if (list.keyAttribute) {
        const pugi::xml_attribute attribute = record.attribute(list.keyAttribute);
        key = attribute.value();
        return static_cast<bool>(attribute);
    }
    const pugi::xml_node child = record.child(list.keyChild);
    key = child.child_value();
    return static_cast<bool>(child);
}

void SetKey(const XmlKeyedList& list, pugi::xml_node record, const std::string& key)
{
    if (list.keyAttribute)
        record.attribute(list.keyAttribute).set_value(key.c_str());
    else
        record.child(list.keyChild).text().set(key.c_str());
}

// The records of a run by their keys; false when one has none or a key is there twice.
bool ByKey(const XmlKeyedList& list, const std::vector<Child>& run, std::map<std::string, const Child*>& byKey)
{
    std::string key;
    for (const Child& item : run) {
        if (!KeyOf(list, item.node, key) || !byKey.emplace(key, &item).second)
            return false;
    }
    return true;
}

// Whether `node` holds a record of a keyed list.
bool HoldsRecords(const pugi::xml_node& node, const XmlMergeRules& rules)
{
    std::string key;
    for (const pugi::xml_node child : node.children()) {
        for (const XmlKeyedList& list : rules.keyedLists)
            if (child.type() == pugi::node_element && std::strcmp(child.name(), list.element) == 0
                && KeyOf(list, child, key))
                return true;
    }
    return false;
}

// One level below elements that both hold elements.
void MergeChildren(pugi::xml_node ours, const pugi::xml_node& base, const pugi::xml_node& theirs,
                   const XmlMergeRules& rules)
{
    if (SameAttributes(ours, base) && !SameAttributes(theirs, base))
        TakeAttributes(ours, theirs);
    auto baseRuns = ElementsByName(base);
    auto theirRuns = ElementsByName(theirs);
    auto ourRuns = ElementsByName(ours);

    // Where each of their elements stands in ours, for placing what they added.
    std::unordered_map<pugi::xml_node_struct*, pugi::xml_node> placed;
    std::set<pugi::xml_node_struct*> added;
    std::vector<pugi::xml_node> removed;
    for (auto& [name, their] : theirRuns) {
        std::vector<Child>& was = baseRuns[name];
        std::vector<Child>& our = ourRuns[name];
        std::map<std::string, const Child*> wasByKey;
        std::map<std::string, const Child*> theirByKey;
        std::map<std::string, const Child*> ourByKey;
        const auto list = std::find_if(rules.keyedLists.begin(), rules.keyedLists.end(), [&](const XmlKeyedList& l) {
            wasByKey.clear();
            theirByKey.clear();
            ourByKey.clear();
            return name == l.element && ByKey(l, was, wasByKey) && ByKey(l, their, theirByKey) && ByKey(l, our, ourByKey);
        });
        if (list != rules.keyedLists.end()) {
            std::set<std::string> taken;
            for (const auto& byKey : {theirByKey, ourByKey})
                for (const auto& entry : byKey)
                    taken.insert(entry.first);
            for (const auto& [key, item] : theirByKey) {
                const auto before = wasByKey.find(key);
                const auto mine = ourByKey.find(key);
                if (mine == ourByKey.end()) {
                    if (before == wasByKey.end())
                        added.insert(item->node.internal_object()); // theirs alone
                    continue;                                      // else removed here: that stands
                }
                if (before != wasByKey.end() || mine->second->text == item->text || !list->freeKey) {
                    placed[item->node.internal_object()] = mine->second->node;
                    if (before != wasByKey.end()) {
                        if (item->text != before->second->text)
                            Merge(mine->second->node, before->second->node, item->node, rules);
                    } else if (mine->second->text != item->text) {
                        // Both added one record: taken together.
                        pugi::xml_document empty;
                        Merge(mine->second->node, empty.append_child(name.c_str()), item->node, rules);
                    }
                    continue;
                }
                // Both added a record under one key: theirs was saved first and keeps it.
                const std::string free = list->freeKey(key, taken);
                taken.insert(free);
                SetKey(*list, mine->second->node, free);
                if (rules.moved)
                    rules.moved(mine->second->node, key);
                added.insert(item->node.internal_object());
            }
            // Records they removed go, but for what was changed here.
            for (const auto& [key, item] : wasByKey) {
                const auto mine = ourByKey.find(key);
                if (theirByKey.count(key) == 0 && mine != ourByKey.end() && mine->second->text == item->text)
                    removed.push_back(mine->second->node);
            }
            continue;
        }
        if (was.size() == their.size() && their.size() == our.size()) {
            for (size_t i = 0; i < their.size(); ++i) {
                placed[their[i].node.internal_object()] = our[i].node;
                if (their[i].text != was[i].text)
                    Merge(our[i].node, was[i].node, their[i].node, rules);
            }
        } else if (was.size() <= 1 && their.size() <= 1 && our.size() <= 1) {
            const bool bothAddedTwo = was.empty() && !our.empty() && our[0].text != their[0].text;
            if (bothAddedTwo && rules.bothAdded == XmlBothAdded::KeepBoth) {
                added.insert(their[0].node.internal_object());
            } else if (!our.empty()) {
                // Both kept or both added: ours stands; but a list of records both made
                // (the first rows of a market-watch list) holds the records of both.
                placed[their[0].node.internal_object()] = our[0].node;
                if (bothAddedTwo && (HoldsRecords(our[0].node, rules) || HoldsRecords(their[0].node, rules))) {
                    pugi::xml_document empty;
                    Merge(our[0].node, empty.append_child(name.c_str()), their[0].node, rules);
                }
            } else if (was.empty()) {
                added.insert(their[0].node.internal_object());
            }
        } else {
            // A list: their items by their text against the items read before.
            std::unordered_map<std::string, int> before;
            for (const Child& item : was)
                ++before[item.text];
            std::unordered_multimap<std::string, pugi::xml_node> mine;
            for (const Child& item : our)
                mine.emplace(item.text, item.node);
            for (const Child& item : their) {
                if (int& count = before[item.text]; count > 0) {
                    --count;
                    if (const auto found = mine.find(item.text); found != mine.end()) {
                        placed[item.node.internal_object()] = found->second;
                        mine.erase(found);
                    }
                } else {
                    added.insert(item.node.internal_object());
                }
            }
            // Items read before that they no longer hold: removed by them.
            for (auto& [text, count] : before) {
                for (; count > 0; --count) {
                    const auto found = mine.find(text);
                    if (found == mine.end())
                        break;
                    removed.push_back(found->second);
                    mine.erase(found);
                }
            }
        }
    }
    // Names they no longer hold at all: removed by them, but for what was changed here.
    for (auto& [name, was] : baseRuns) {
        if (theirRuns.count(name) != 0)
            continue;
        std::unordered_map<std::string, int> before;
        for (const Child& item : was)
            ++before[item.text];
        for (const Child& item : ourRuns[name]) {
            if (int& count = before[item.text]; count > 0) {
                --count;
                removed.push_back(item.node);
            }
        }
    }

    pugi::xml_node previous; // in ours, of the element before in theirs
    for (pugi::xml_node child = theirs.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        if (added.count(child.internal_object()) != 0) {
            previous = previous ? ours.insert_copy_after(child, previous) : ours.prepend_copy(child);
            continue;
        }
        if (const auto found = placed.find(child.internal_object()); found != placed.end())
            previous = found->second;
    }
    for (const pugi::xml_node& node : removed)
        ours.remove_child(node);
}

// `theirs` differs from `base`.
void Merge(pugi::xml_node ours, const pugi::xml_node& base, const pugi::xml_node& theirs, const XmlMergeRules& rules)
{
    if (HasElements(base) || HasElements(ours) || HasElements(theirs)) {
        MergeChildren(ours, base, theirs, rules);
        return;
    }
    // A value: theirs, unless this program changed it too.
    if (Key(ours) == Key(base))
        TakeContent(ours, theirs);
}

} // namespace

void MergeXmlChanges(pugi::xml_node ours, const pugi::xml_node& base, const pugi::xml_node& theirs,
                     const XmlMergeRules& rules)
{
    const auto root = [](const pugi::xml_node& node) {
        return node.type() == pugi::node_document ? node.find_child([](const pugi::xml_node& n) {
            return n.type() == pugi::node_element;
        })
                                                  : node;
    };
    const pugi::xml_node ourRoot = root(ours);
    const pugi::xml_node baseRoot = root(base);
    const pugi::xml_node theirRoot = root(theirs);
    if (!ourRoot || !baseRoot || !theirRoot || std::strcmp(ourRoot.name(), baseRoot.name()) != 0
        || std::strcmp(ourRoot.name(), theirRoot.name()) != 0)
        return;
    if (Key(theirRoot) != Key(baseRoot))
        Merge(ourRoot, baseRoot, theirRoot, rules);
}
