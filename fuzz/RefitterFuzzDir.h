#pragma once

#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzProgramDir.h"

#include <QCryptographicHash>

#include <pugixml.hpp>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// The program directory the updater's fuzz targets install into: a client, the updater
// itself, a data file and a file in a folder, each with a staged copy, and a file with
// its staged copy beside the program directory.
namespace refitter_fuzz {

inline constexpr const char* kStagedBytes = "NEW";

inline void Write(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Stages the directory afresh below the fuzz program directory and returns it.
inline std::string Stage(const std::string& manifest)
{
    const std::string& root = FuzzProgramDir();
    const std::string app = root + "app/";
    std::error_code ec;
    std::filesystem::remove_all(app, ec);
    Write(app + "Client", "old client");
    Write(app + "Refitter", "old updater");
    Write(app + "data.txt", "OLD");
    Write(app + "sub/inner.txt", "inner");
    for (const char* name : {"Clienttmp", "Refittertmp", "data.txttmp", "sub/inner.txttmp", "new.txttmp"})
        Write(app + name, kStagedBytes);
    Write(root + "outside.txt", "outside");
    Write(root + "outside.txttmp", kStagedBytes);
    Write(app + "UpdateInfo.xml", manifest);
    return app;
}

inline bool OutsideUntouched()
{
    const std::string& root = FuzzProgramDir();
    return Read(root + "outside.txt") == "outside" && Read(root + "outside.txttmp") == kStagedBytes;
}

// Leading blanks, then decimal digits, as the updater reads a size; -1 without digits.
inline long long LeadingSize(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    long long value = -1;
    for (; *text >= '0' && *text <= '9' && value < (1LL << 40); ++text)
        value = (value < 0 ? 0 : value * 10) + (*text - '0');
    return value;
}

inline std::string LowerHex(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The manifest lists `name` for adding or patching with the size and SHA-256 of `bytes`.
inline bool ListedVerified(const pugi::xml_node root, const std::string& name, const std::string& bytes)
{
    const std::string digest = QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
                                   .toHex()
                                   .toStdString();
    for (const pugi::xml_node file : root.child("UpdatePackage").children("File")) {
        const std::string operation = file.attribute("operation").value();
        if (file.attribute("name").value() == name && (operation == "add" || operation == "patch")
            && LeadingSize(file.attribute("size").value()) == static_cast<long long>(bytes.size())
            && LowerHex(file.attribute("sha256").value()) == digest)
            return true;
    }
    return false;
}

inline bool ListedForRemoval(const pugi::xml_node root, const std::string& name)
{
    for (const pugi::xml_node file : root.child("UpdatePackage").children("File")) {
        if (file.attribute("name").value() == name && std::string(file.attribute("operation").value()) == "remove")
            return true;
    }
    return false;
}

} // namespace refitter_fuzz
