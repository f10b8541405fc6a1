#pragma once

#include <cstdint>
#include <string>

// The version block of a module. On this platform the program's own block is built
// into it by CMake (VersionInfo.h); other modules carry none.
class CModuleVersion
{
public:
    // The fixed part of a version block.
    struct FixedInfo
    {
        uint32_t signature = 0; // 0xFEEF04BD in a valid block
        uint32_t fileVersionMS = 0;
        uint32_t fileVersionLS = 0;
        uint32_t productVersionMS = 0;
        uint32_t productVersionLS = 0;
    };

    static constexpr uint32_t kSignature = 0xFEEF04BD;

    CModuleVersion() = default;
    virtual ~CModuleVersion() = default;

    // Reads the block of a module, or of the program itself when none is named. True
    // when a block was read and carries the signature; a named module gives false.
    bool Load(const char* moduleName = nullptr);
    // A string value by its name, matched without regard to case ("PRODUCTVERSION"
    // finds ProductVersion); empty without a block or such a value.
    std::string GetValue(const std::string& name) const;

    const FixedInfo& Fixed() const { return m_fixed; }

private:
    FixedInfo m_fixed;
    bool m_loaded = false;
};
