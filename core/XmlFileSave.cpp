#include "core/XmlFileSave.h"

#include <tinyxml.h>

#include <cstdio>
#include <unistd.h>

bool SaveXmlFile(const TiXmlDocument& document, const std::string& path)
{
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    bool written = document.SaveFile(file) && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
