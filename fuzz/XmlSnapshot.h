#pragma once

#include <pugixml.hpp>

#include <string>

// Every node of a document in document order (depth, kind, name, value and attributes)
// as one text, so that two documents can be compared value for value. An empty text
// node holds no value (it is written as nothing) and is left out.
inline std::string XmlSnapshot(const pugi::xml_node& root)
{
    struct Walker final : pugi::xml_tree_walker
    {
        bool for_each(pugi::xml_node& node) override
        {
            if (node.type() == pugi::node_pcdata && *node.value() == '\0')
                return true;
            text += std::to_string(depth()) + ' ' + std::to_string(node.type()) + ' ' + node.name() + '=' + node.value();
            for (const pugi::xml_attribute a : node.attributes())
                text += std::string(" @") + a.name() + '=' + a.value();
            text += '\n';
            return true;
        }
        std::string text;
    } walker;
    pugi::xml_node(root).traverse(walker);
    return walker.text;
}
