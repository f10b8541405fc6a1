/*
 * Checks how a program that was updated past one or more versions finds the gap and makes up for
 * it. The first tests build tiny ELF files by hand and read the version marker back from them. The
 * catch-up tests then write such a file as the program's backup, publish manifests on the test
 * server and call the helper, which compares the backup's version with the running 3.12.6.6. For a
 * gap it fetches the current manifest, then those of the versions between, and merges them before
 * the normal download starts. The backup must be in place before that call, because without a gap
 * it returns false at once.
 */
#include "tests/client/update/UpdateFixture.h"
#include "tests/support/TestWait.h"

#include "VersionInfo.h"
#include "client/update/PendingSettings.h"
#include "client/update/UpdateVersion.h"
#include "client/update/UpdateVersionMarker.h"
#include "core/ProgramDir.h"
#include "tests/support/NotPlainFiles.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

const std::string kA = "A-BYTES", kB = "B-BYTES", kC = "C-BYTES";

// File name of the running test executable, without its folder. The helper looks for the backup
// under this name plus "backup", so a fixed string would not be found.
std::string ProgramFile()
{
    return std::filesystem::path(ExecutablePath()).filename().string();
}

// `files` and `patches` go in as ready XML without escaping. Empty strings give an update with no
// files or no patches.
std::string Manifest(const std::string& version, const std::string& files, const std::string& patches)
{
    return "<?xml version=\"1.0\"?>\n<UpdateInfo><General><ApplicationName>Varenta</ApplicationName>"
           "<ApplicationVersion>" + version + "</ApplicationVersion></General><UpdatePackage><Note>n</Note>"
           + files + "</UpdatePackage><ConfigFile>" + patches + "</ConfigFile></UpdateInfo>";
}

std::string Patch(const char* key)
{
    return std::string("<Node action=\"add\" level=\"2\" parent=\"UPDATE\"><") + key + ">1</" + key + "></Node>";
}

std::string Marker(const std::string& version)
{
    return "VarentaFileVersion=" + version + std::string(1, '\0');
}

// Takes the value by reference so that an array keeps its type: for the section table, sizeof
// covers all three entries, not a pointer. T must be trivially copyable.
template <typename T>
std::string BytesOf(const T& value)
{
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// A program file as small as can be: an ELF header, `filler`, the marker section holding
// `section`, the section names and the section table.
std::string ProgramCopy(const std::string& section, const std::string& filler = {})
{
    // The NULs are added as one-character strings because appending the literal "\0" would add
    // nothing. The leading NUL is the empty name at index 0.
    const std::string names = std::string(1, '\0') + kVersionSection + std::string(1, '\0') + ".shstrtab" + std::string(1, '\0');
    Elf64_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_EXEC;
    header.e_machine = EM_X86_64;
    header.e_version = EV_CURRENT;
    header.e_ehsize = sizeof header;
    header.e_shentsize = sizeof(Elf64_Shdr);
    header.e_shnum = 3;
    // Index in the section table of the section that holds the names; it must stay in step with
    // table[2] below.
    header.e_shstrndx = 2;
    const size_t sectionAt = sizeof header + filler.size();
    const size_t namesAt = sectionAt + section.size();
    header.e_shoff = namesAt + names.size();
    // Entry 0 stays all zero, as ELF reserves it for the null section.
    Elf64_Shdr table[3]{};
    table[1].sh_name = 1;
    table[1].sh_type = SHT_PROGBITS;
    table[1].sh_flags = SHF_ALLOC;
    table[1].sh_offset = sectionAt;
    table[1].sh_size = section.size();
    // Skips the leading NUL, the first name and its closing NUL, which is where ".shstrtab"
    // begins.
    table[2].sh_name = static_cast<Elf64_Word>(std::strlen(kVersionSection) + 2);
    table[2].sh_type = SHT_STRTAB;
    table[2].sh_offset = namesAt;
    table[2].sh_size = names.size();
    return BytesOf(header) + filler + section + names + BytesOf(table);
}

// The program's backup copy as the updater leaves it.
void WriteBackup(const UpdateFixture& f, const std::string& version)
{
    f.dir.WriteFile(ProgramFile() + "backup", ProgramCopy(Marker(version)));
}

// Bytes this process has read through read and pread so far.
long long BytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    // The file holds lines such as "rchar: 1234", so each round takes one label and its number.
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

std::string Names(const UpdateManifest& manifest)
{
    std::string names;
    for (const UpdateFileEntry& entry : manifest.Files())
        names += entry.name + " ";
    return names;
}

std::string PatchKeys(const UpdateManifest& manifest)
{
    // Collects the element inside each patch node, which for Patch() is the settings key. The
    // order shows which patch is applied last.
    std::string keys;
    for (const pugi::xml_node node : manifest.ConfigNodes())
        keys += std::string(node.first_child().name()) + " ";
    return keys;
}

TEST(UpdateVersionMarker, TheProgramCarriesItsOwnVersion)
{
    const std::optional<std::string> marker = ReadVersionMarker(ExecutablePath());
    ASSERT_TRUE(marker);
    // Compares the packed versions, so the two texts need not be written alike.
    EXPECT_EQ(PackVersion(*marker), PackVersion(RunningVersionText(VARENTA_PRODUCT_VERSION)));
}

TEST(UpdateVersionMarker, ReadFromTheMarkerSectionOnly)
{
    TempProgramDir dir;
    struct Case
    {
        const char* what;
        std::string bytes;
        std::optional<std::string> version;
    };
    const std::string key = "VarentaFileVersion=";
    // The refused copies each break one condition. An empty section with the marker appended after
    // the table shows that the bytes are not simply searched for. The cut-short copy loses the end
    // of its section table, which is the last part of the file, so the header points past the end.
    const Case cases[] = {
        {"a marker", ProgramCopy(Marker("3.12.6.4")), "3.12.6.4"},
        {"behind 1 MB of program", ProgramCopy(Marker("3.12.6.5"), std::string(1 << 20, 'x')), "3.12.6.5"},
        {"the key without a version", ProgramCopy(key + std::string(1, '\0')), std::nullopt},
        {"no closing NUL", ProgramCopy(key + "3.12.6.4"), std::nullopt},
        {"not digits and points", ProgramCopy(Marker("v1")), std::nullopt},
        {"more than a marker holds", ProgramCopy(Marker("3.12.6.4") + std::string(40, '\0')), std::nullopt},
        {"a marker outside the section", ProgramCopy("") + Marker("3.12.6.4"), std::nullopt},
        {"no ELF file", std::string(100, '\0') + Marker("3.12.6.4"), std::nullopt},
        {"a cut-short copy", ProgramCopy(Marker("3.12.6.4")).substr(0, 200), std::nullopt},
    };
    for (const Case& c : cases) {
        dir.WriteFile("copy", c.bytes);
        EXPECT_EQ(ReadVersionMarker(dir.File("copy")), c.version) << c.what;
    }
    EXPECT_EQ(ReadVersionMarker(dir.File("absent")), std::nullopt);
}

// A backup of a gigabyte, with or without a marker, costs a few reads of a few bytes.
TEST(UpdateVersionMarker, AHugeBackupIsNotReadThrough)
{
    TempProgramDir dir;
    const std::string small = ProgramCopy(Marker("3.12.6.4"));
    for (const bool elf : {true, false}) {
        SCOPED_TRACE(elf ? "a program" : "no program");
        dir.WriteFile("copy", elf ? small : std::string(small.size(), 'x'));
        // Growing the file only adds zeros at the end. The header's offsets still lead to the
        // marker, so the ELF case must find it without going through the rest.
        ASSERT_EQ(::truncate(dir.File("copy").c_str(), 1000000000), 0); // sparse: no disk used
        const long long before = BytesRead();
        EXPECT_EQ(ReadVersionMarker(dir.File("copy")), elf ? std::optional<std::string>("3.12.6.4") : std::nullopt);
        // Reading /proc/self/io counts as well, which the 64 KiB limit easily leaves room for.
        EXPECT_LT(BytesRead() - before, 64 * 1024);
    }
}

// A backup that is no plain file (a pipe, a link to an endless device, a folder) or a
// link another user put in the shared program folder is not read: the logon goes on.
TEST(UpdateVersionMarker, AnythingButAPlainFileIsNotRead)
{
    for (const NotPlainFile& c : NotPlainFiles()) {
        SCOPED_TRACE(c.name);
        TempProgramDir dir;
        c.make(dir.File("Varentabackup"));
        EXPECT_EQ(ReadVersionMarker(dir.File("Varentabackup")), std::nullopt);
    }
    TempProgramDir outside;
    outside.WriteFile("copy", ProgramCopy(Marker("3.12.6.4")));
    TempProgramDir dir;
    ASSERT_EQ(::symlink(outside.File("copy").c_str(), dir.File("Varentabackup").c_str()), 0);
    EXPECT_EQ(ReadVersionMarker(dir.File("Varentabackup")), "3.12.6.4") << "a link of the user's own folder";
    // The setgid and group-write bits turn the same folder into a shared one. The link and its
    // target are unchanged, so only the folder's mode can change the answer.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 02775), 0);
    EXPECT_EQ(ReadVersionMarker(dir.File("Varentabackup")), std::nullopt) << "a link in a shared folder";
}

class CatchUp : public ::testing::TestWithParam<bool>
{
};

TEST_P(CatchUp, MergesTheSkippedVersionAndInstallsWithoutBackup)
{
    UpdateFixture f(GetParam());
    WriteBackup(f, "3.12.6.4");
    f.Publish("UpdateInfo.xml", Manifest("3.12.6.6", UpdateFixture::FileEntry("a.dat", kA) + UpdateFixture::FileEntry("b.dat", kB),
                                         Patch("CURRENT")));
    // Lists a.dat with other bytes than the current manifest. If the merge took this entry, the
    // download of a.dat would fail its check and InstallState would not be reached.
    f.Publish("UpdateInfo.3.12.6.5.xml", Manifest("3.12.6.5", UpdateFixture::FileEntry("a.dat", "other") + UpdateFixture::FileEntry("c.dat", kC),
                                                  Patch("SKIPPED")));
    f.Publish("a.dat", kA);
    f.Publish("b.dat", kB);
    f.Publish("c.dat", kC);
    // Leaves a trace if it runs, so the test can tell that Install left the backup step out.
    f.dir.WriteFile("Backup.sh", "echo ran > backup-ran\n");
    f.dir.WriteFile("Refitter", "updater");

    ASSERT_TRUE(f.helper.CatchUpSkippedVersions());
    EXPECT_TRUE(f.helper.IsCheckRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.helper.CatchUpNotice() != nullptr; }, kTestWaitMs));
    EXPECT_EQ(f.Paths(), (std::vector<QByteArray>{"/UpdateInfo.xml", "/UpdateInfo.3.12.6.5.xml"}));
    // Skipped files after the first entry, skipped patches first; the versioned file is gone.
    UpdateManifest merged;
    ASSERT_TRUE(merged.Load(f.dir.File("UpdateInfo.xml")));
    EXPECT_EQ(Names(merged), "a.dat c.dat b.dat ");
    // Patches are applied in document order, so where both versions set a key the current
    // version's value stays.
    EXPECT_EQ(PatchKeys(merged), "SKIPPED CURRENT ");
    EXPECT_EQ(Names(f.helper.Manifest()), "a.dat c.dat b.dat ");
    EXPECT_FALSE(f.dir.Exists("UpdateInfo.3.12.6.5.xml"));
    EXPECT_FALSE(f.helper.SkipsBackup());
    EXPECT_EQ(f.helper.ProgressDialog(), nullptr);

    // The notice closes itself; the download follows.
    f.helper.CatchUpNotice()->OnTimer(AutoMessageBox::kTimerId);
    // Set only once the notice has closed; until then SkipsBackup() is false and there is no
    // progress dialog.
    EXPECT_TRUE(f.helper.SkipsBackup());
    EXPECT_EQ(f.WaitForButton(), dlgUpgrade::InstallState);
    EXPECT_EQ(f.dir.ReadFile("c.dattmp"), kC);

    int ended = 0;
    f.helper.startProgram = [](const QString&, const QStringList&) { return true; };
    f.helper.endProcess = [&] { ++ended; };
    f.helper.Install();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(f.dir.Exists("backup-ran"));
    // The updater's swap, then the first start of the version installed.
    std::filesystem::rename(f.dir.File("SettingsPatches.xmltmp"), f.dir.File("SettingsPatches.xml"));
    // Both keys must reach the settings, the skipped version's too, although its manifest file was
    // deleted after the merge.
    EXPECT_EQ(pending_settings::Apply(f.dir.Path()), "");
    EXPECT_EQ(DBHelper::GetInstance().GetValue("UPDATE", "SKIPPED"), "1");
    EXPECT_EQ(DBHelper::GetInstance().GetValue("UPDATE", "CURRENT"), "1");
}

INSTANTIATE_TEST_SUITE_P(PlainAndTls, CatchUp, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tls" : "Plain"; });

TEST(UpdateCatchUp, AMissingPastManifestContributesNothing)
{
    UpdateFixture f(false);
    WriteBackup(f, "3.12.6.3");
    f.Publish("UpdateInfo.xml", Manifest("3.12.6.6", UpdateFixture::FileEntry("a.dat", kA), ""));
    f.Publish("UpdateInfo.3.12.6.5.xml", Manifest("3.12.6.5", UpdateFixture::FileEntry("c.dat", kC), Patch("SKIPPED")));
    ASSERT_TRUE(f.helper.CatchUpSkippedVersions());
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.helper.CatchUpNotice() != nullptr; }, kTestWaitMs));
    // Past manifests are asked for oldest first, and the missing one does not stop the next
    // request.
    EXPECT_EQ(f.Paths(), (std::vector<QByteArray>{"/UpdateInfo.xml", "/UpdateInfo.3.12.6.4.xml", "/UpdateInfo.3.12.6.5.xml"}));
    EXPECT_EQ(Names(f.helper.Manifest()), "a.dat c.dat ");
    EXPECT_EQ(PatchKeys(f.helper.Manifest()), "SKIPPED ");
    EXPECT_FALSE(f.dir.Exists("UpdateInfo.3.12.6.4.xml"));
    EXPECT_FALSE(f.dir.Exists("UpdateInfo.3.12.6.5.xml"));
}

TEST(UpdateCatchUp, NothingWhenNoVersionWasSkipped)
{
    struct Case
    {
        const char* backup; // nullptr: no backup copy
    };
    // Direct predecessor, same version, no backup, and a backup that is later by its third part
    // (16 against 6) although its last part is lower.
    for (const Case c : {Case{"3.12.6.5"}, Case{"3.12.6.6"}, Case{nullptr}, Case{"3.12.16.5"}}) {
        UpdateFixture f(false);
        f.Publish("UpdateInfo.xml", Manifest("3.12.6.6", UpdateFixture::FileEntry("a.dat", kA), ""));
        if (c.backup)
            WriteBackup(f, c.backup);
        EXPECT_FALSE(f.helper.CatchUpSkippedVersions()) << (c.backup ? c.backup : "none");
        // Gives a request started by mistake the chance to go out before the list of paths is
        // checked.
        QCoreApplication::processEvents();
        EXPECT_TRUE(f.Paths().empty());
        EXPECT_FALSE(f.helper.IsCheckRunning());
    }
}

TEST(UpdateCatchUp, AMissingCurrentManifestEndsTheCycle)
{
    UpdateFixture f(false);
    WriteBackup(f, "3.12.6.4");
    ASSERT_TRUE(f.helper.CatchUpSkippedVersions());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.helper.IsCheckRunning(); }, kTestWaitMs));
    EXPECT_EQ(f.Paths(), (std::vector<QByteArray>{"/UpdateInfo.xml"}));
    EXPECT_EQ(f.helper.CatchUpNotice(), nullptr);
    EXPECT_FALSE(f.dir.Exists("UpdateInfo.xml"));
}

} // namespace
