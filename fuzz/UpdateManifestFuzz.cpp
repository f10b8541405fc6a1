// Update manifests as the update server might send them: the model reads every
// element, the file-name rules judge every entry against a real program directory
// that holds links (to a file and a folder outside it, and to a file inside), every
// entry the rules let through is written the way the download writes it, and the
// version rules take whatever version text the manifest carries. Nothing outside the
// program directory is ever written, nor any file through a link.
#include "client/update/UpdateDownload.h"
#include "client/update/UpdateManifest.h"
#include "client/update/UpdateVersion.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzProgramDir.h"

#include <QSaveFile>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A program directory with links in it, and what lies outside.
std::string MakeProgramDirectory(const std::string& root)
{
    namespace fs = std::filesystem;
    const std::string app = root + "app/";
    std::error_code ec;
    fs::remove_all(app, ec);
    fs::remove_all(root + "outdir", ec);
    fs::create_directories(app + "sub");
    fs::create_directories(root + "outdir");
    Write(root + "outside.txt", "outside");
    Write(root + "outdir/victim.txt", "victim");
    Write(app + "inside.txt", "inside");
    fs::create_symlink(root + "outside.txt", app + "a.dattmp", ec);
    fs::create_symlink(app + "inside.txt", app + "b.dattmp", ec);
    fs::create_directory_symlink(root + "outdir", app + "out", ec);
    fs::create_symlink(root + "missing.txt", app + "sub/dangling.dattmp", ec);
    return app;
}

bool NothingOutsideChanged(const std::string& root, const std::string& app)
{
    namespace fs = std::filesystem;
    size_t outdirFiles = 0;
    for (const auto& entry : fs::directory_iterator(root + "outdir"))
        outdirFiles += entry.is_regular_file() ? 1 : 0;
    return Read(root + "outside.txt") == "outside" && Read(root + "outdir/victim.txt") == "victim"
           && outdirFiles == 1 && !fs::exists(root + "missing.txt") && Read(app + "inside.txt") == "inside";
}

} // namespace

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

    const std::string app = MakeProgramDirectory(dir);
    const std::vector<UpdateFileEntry> files = manifest.Files();
    const std::optional<std::string> bad = FindUnsafeEntry(files, app);
    for (const UpdateFileEntry& entry : files) {
        Check(entry.size >= 0);
        Check(!entry.hasSha256 || entry.sha256.empty() || entry.sha256.size() == 64);
        // A name the rules let through never leaves the directory.
        if (!bad && !entry.name.empty())
            Check(IsSafeEntryName(entry.name));
        if (bad || !entry.TakenByDownload())
            continue;
        const std::optional<std::string> staged = StagedPath(entry, app);
        if (!staged)
            continue;
        QSaveFile file(QString::fromStdString(*staged));
        std::string error;
        if (UpdateDownload::OpenTarget(file, &error)) {
            file.write("written");
            file.commit();
        }
    }
    Check(NothingOutsideChanged(dir, app));
    manifest.ConfigNodes();
    return 0;
}
