#include "core/XmlChild.h"

#include <tinyxml.h>

#include <charconv>
#include <cstdlib>

namespace {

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

} // namespace

TiXmlElement* SetChildText(TiXmlElement* parent, const char* name, const std::string& text)
{
    if (!parent)
        return nullptr;
    TiXmlElement* child = parent->FirstChildElement(name);
    const bool created = child == nullptr;
    if (created)
        child = new TiXmlElement(name);
    else
        child->Clear();
    child->LinkEndChild(new TiXmlText(WithoutControls(text)));
    if (created)
        parent->LinkEndChild(child);
    return child;
}

TiXmlElement* SetChildInt(TiXmlElement* parent, const char* name, int32_t value)
{
    return SetChildText(parent, name, std::to_string(value));
}

TiXmlElement* SetChildDouble(TiXmlElement* parent, const char* name, double value)
{
    char text[400]; // the widest double in fixed notation with six decimals fits
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return SetChildText(parent, name, std::string(text, result.ptr));
}

std::string GetChildText(const TiXmlElement* parent, const char* name)
{
    const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
    const char* text = child ? child->GetText() : nullptr;
    return text ? std::string(text) : std::string();
}

long GetChildLong(const TiXmlElement* parent, const char* name)
{
    return std::strtol(GetChildText(parent, name).c_str(), nullptr, 10);
}

double GetChildDouble(const TiXmlElement* parent, const char* name)
{
    const std::string text = GetChildText(parent, name);
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r' || *begin == '\v' || *begin == '\f')
        ++begin;
    if (*begin == '+')
        ++begin;
    double value = 0;
    if (std::from_chars(begin, text.c_str() + text.size(), value).ec != std::errc())
        return 0;
    return value;
}
