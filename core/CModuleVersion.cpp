/*
 * Serves the version numbers and strings built into the program as if read from a module's version
 * block: Load fills the fixed part, and GetValue answers from the string table only after a
 * successful Load.
 */
#include "core/CModuleVersion.h"

#include "VersionInfo.h"
#include "core/text/strfuncs.h"

namespace {

struct VersionValue
{
    const char* name;
    const char* value;
};

// The string table of the program's version block.
constexpr VersionValue kProgramValues[] = {
    {"ProductVersion", VARENTA_PRODUCT_VERSION},
    {"SpecialBuild", VARENTA_SPECIAL_BUILD},
};

// Joins two 16-bit halves, the higher part first: Pack(2, 5) gives 0x00020005, and bits above the
// sixteenth are dropped.
constexpr uint32_t Pack(uint32_t high, uint32_t low)
{
    return (high & 0xFFFF) << 16 | (low & 0xFFFF);
}

} // namespace

bool CModuleVersion::Load(const char* moduleName)
{
    // Cleared before the name is checked, so a refused module leaves no earlier block behind.
    m_fixed = FixedInfo{};
    m_loaded = false;
    if (moduleName)
        return false;
    m_fixed.signature = kSignature;
    m_fixed.fileVersionMS = m_fixed.productVersionMS = Pack(VARENTA_VERSION_MAJOR, VARENTA_VERSION_MINOR);
    m_fixed.fileVersionLS = m_fixed.productVersionLS = Pack(VARENTA_VERSION_PATCH, VARENTA_VERSION_TWEAK);
    m_loaded = true;
    return m_fixed.signature == kSignature;
}

std::string CModuleVersion::GetValue(const std::string& name) const
{
    if (!m_loaded)
        return {};
    for (const VersionValue& v : kProgramValues) {
        if (EqualNoCase(v.name, name))
            return v.value;
    }
    return {};
}
