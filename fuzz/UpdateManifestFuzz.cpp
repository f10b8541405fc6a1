// Update manifests as the update server might send them: the model reads every
// element, the file-name rules judge every entry against a real program directory,
// and the version rules take whatever version text the manifest carries.
#include "client/update/UpdateManifest.h"
#include "client/update/UpdateVersion.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzProgramDir.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& dir = FuzzProgramDir();
    UpdateManifest manifest;
    std::string error;
    if (!manifest.LoadBuffer(data, size, &error)) {
        Check(!error.empty() && manifest.Files().empty() && manifest.ApplicationVersion().empty());
        return 0;
    }
    const std::string version = manifest.ApplicationVersion();
    const int order = CompareVersions(version, "3. 12. 6. 6");
    Check(order >= -1 && order <= 1 && CompareVersions("3. 12. 6. 6", version) == -order);
    if (const std::optional<int> packed = PackVersion(version)) {
        Check(*packed >= 0 && *packed <= 0xFFFF);
        // "UpdateInfo." + the four components + ".xml" packs back to the same number.
        const std::string name = VersionedManifestName(*packed);
        Check(PackVersion(name.substr(11, name.size() - 15)) == packed);
    }
    const std::string note = ReleaseNoteText(manifest.Note());
    Check(note.size() <= manifest.Note().size());

    const std::vector<UpdateFileEntry> files = manifest.Files();
    const std::optional<std::string> bad = FindUnsafeEntry(files, dir);
    for (const UpdateFileEntry& entry : files) {
        Check(entry.size >= 0);
        Check(!entry.hasSha256 || entry.sha256.empty() || entry.sha256.size() == 64);
        // A name the rules let through never leaves the directory.
        if (!bad && !entry.name.empty())
            Check(IsSafeEntryName(entry.name));
    }
    manifest.ConfigNodes();
    return 0;
}
