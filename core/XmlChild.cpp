/*
 * Keeps values as the text of child elements. The setters all end in SetChildText and the getters
 * all start from GetChildText, so cleaning and lookup are done in one place. Numbers that do not
 * read come back as 0 from GetChildLong and GetChildDouble, but as nothing from the ReadChild
 * functions, whose callers can then refuse the record.
 */
#include "core/XmlChild.h"

#include "core/SettingNumber.h"
#include "core/XmlFile.h"

#include <charconv>

namespace {

// The unsigned type matters: bytes from 0x80 up, the parts of UTF-8 characters, would be negative
// as signed chars and count as controls.
bool IsXmlControl(unsigned char c)
{
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
}

std::string WithoutControls(const std::string& text)
{
    std::string clean;
    clean.reserve(text.size());
    for (const char c : text) {
        if (!IsXmlControl(static_cast<unsigned char>(c)))
            clean += c;
    }
    return clean;
}

// An empty value reads as 0; `read` gives nothing for any other text that does not read.
template <class T, class Read>
std::optional<T> ReadChild(const pugi::xml_node& parent, const char* name, Read read)
{
    const std::string text = GetChildText(parent, name);
    // Text of blanks only counts as empty too, and so does a missing child.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return T{};
    return read(text);
}

// "<parent element>/<child element>", as the action log names a value that does not read.
std::string ChildPath(const pugi::xml_node& parent, const char* name)
{
    return std::string(parent.name()) + '/' + name;
}

} // namespace

pugi::xml_node SetChildText(pugi::xml_node parent, const char* name, const std::string& text)
{
    if (!parent)
        return {};
    pugi::xml_node child = parent.child(name);
    // Everything inside the child goes, nested elements included, so that the new text becomes its
    // first child, the only one XmlElementText looks at.
    if (child)
        child.remove_children();
    else
        child = parent.append_child(name);
    child.append_child(pugi::node_pcdata).set_value(WithoutControls(text).c_str());
    return child;
}

pugi::xml_node SetChildInt(pugi::xml_node parent, const char* name, int32_t value)
{
    return SetChildText(parent, name, std::to_string(value));
}

pugi::xml_node SetChildDouble(pugi::xml_node parent, const char* name, double value)
{
    // The longest has a sign, 309 digits, a point and six decimals: 317 characters.
    char text[400]; // the widest double in fixed notation with six decimals fits
    // to_chars writes no terminating zero, so result.ptr marks the end of the text.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return SetChildText(parent, name, std::string(text, result.ptr));
}

std::string GetChildText(const pugi::xml_node& parent, const char* name)
{
    return XmlElementText(parent.child(name));
}

long GetChildLong(const pugi::xml_node& parent, const char* name)
{
    return SettingWhole(GetChildText(parent, name), ChildPath(parent, name), 0);
}

double GetChildDouble(const pugi::xml_node& parent, const char* name)
{
    return SettingDecimal(GetChildText(parent, name), ChildPath(parent, name), 0);
}

std::optional<int32_t> ReadChildWhole(const pugi::xml_node& parent, const char* name)
{
    return ReadChild<int32_t>(parent, name, StoredWhole);
}

std::optional<uint32_t> ReadChildUnsigned(const pugi::xml_node& parent, const char* name)
{
    return ReadChild<uint32_t>(parent, name, StoredUnsigned);
}

std::optional<double> ReadChildDecimal(const pugi::xml_node& parent, const char* name)
{
    return ReadChild<double>(parent, name, StoredDecimal);
}
