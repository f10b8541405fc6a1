// What the download refuses to write: files above the size cap, staged names that are
// links, and the leftovers the clean-up removes.
#include "tests/client/update/UpdateFixture.h"

#include <filesystem>

namespace {

struct CapCase
{
    const char* title;
    const char* capSetting; // the MAXFILEMB text
    std::string size;       // the entry's size attribute
    bool fetched;
};

class SizeCap : public ::testing::TestWithParam<CapCase>
{
};

// An entry above the cap is never asked for; the update fails and nothing is staged.
TEST_P(SizeCap, EntriesAboveTheCapAreNotFetched)
{
    const CapCase& c = GetParam();
    UpdateFixture f(false, {{"<MAXFILEMB>512</MAXFILEMB>", std::string("<MAXFILEMB>") + c.capSetting + "</MAXFILEMB>"}});
    const std::string bytes(1 << 20, 'a');
    f.Publish("a.dat", bytes);
    f.PublishManifest("3.12.6.7", "<File name=\"a.dat\" operation=\"add\" size=\"" + c.size + "\" sha256=\""
                                      + UpdateFixture::Sha256(bytes) + "\"/>");
    f.helper.CheckForUpdates(false);
    ASSERT_EQ(f.UpdateNow(), c.fetched ? dlgUpgrade::InstallState : dlgUpgrade::CloseState);
    const std::vector<QByteArray> paths = f.Paths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), QByteArray("/a.dat")), c.fetched ? 1 : 0);
    EXPECT_EQ(f.dir.Exists("a.dattmp"), c.fetched);
    if (!c.fetched) {
        EXPECT_NE(f.LogText().find("Update a.dat refused: its size is above MAXFILEMB"), std::string::npos);
    }
    f.Close();
}

INSTANTIATE_TEST_SUITE_P(
    UpdateStaging, SizeCap,
    ::testing::Values(CapCase{"10 GB under the default cap of 512 MB", "512", "10737418240", false},
                      CapCase{"1 MB under a cap of 1 MB", "1", "1048576", true},
                      CapCase{"1 MB and a byte under a cap of 1 MB", "1", "1048577", false},
                      CapCase{"no cap set: 512 MB", "0", "536870913", false}),
    [](const ::testing::TestParamInfo<CapCase>& info) { return "Case" + std::to_string(info.index); });

// The download writes the staged name, so that name is checked: a link there (out of
// the directory or not) is refused, and what it points at is never written.
TEST(UpdateStaging, AStagedNameThatIsALinkIsRefused)
{
    UpdateFixture f(false);
    // Not a TempProgramDir: that would become the program directory in force.
    QTemporaryDir outsideDir;
    ASSERT_TRUE(outsideDir.isValid());
    const std::string victim = outsideDir.filePath("victim").toStdString();
    const auto readVictim = [&victim] {
        std::ifstream in(victim, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::ofstream(victim, std::ios::binary) << "V";
    std::filesystem::create_symlink(victim, f.dir.File("a.dattmp"));
    f.dir.WriteFile("inside", "I");
    std::filesystem::create_symlink(f.dir.File("inside"), f.dir.File("b.dattmp"));
    const std::string a = "aaa", b = "bbb";
    f.Publish("a.dat", a);
    f.Publish("b.dat", b);
    f.PublishManifest("3.12.6.7", UpdateFixture::FileEntry("a.dat", a) + UpdateFixture::FileEntry("b.dat", b));

    f.helper.CheckForUpdates(false);
    ASSERT_EQ(f.UpdateNow(), dlgUpgrade::CloseState) << f.LogText();
    EXPECT_EQ(f.Paths(), (std::vector<QByteArray>{"/UpdateInfo.xml"}));
    EXPECT_EQ(readVictim(), "V");
    EXPECT_EQ(f.dir.ReadFile("inside"), "I");
    EXPECT_NE(f.LogText().find("Update a.dat refused: its staged name is a link"), std::string::npos);
    EXPECT_NE(f.LogText().find("Update b.dat refused: its staged name is a link"), std::string::npos);
    f.Close();
    EXPECT_EQ(readVictim(), "V");
}

// A staged file of an entry that takes no download (size 0 or none) would be refused
// by the updater; the clean-up removes it with the updater's verified copies.
TEST(UpdateStaging, CleanUpRemovesStagedFilesOfEntriesWithoutSize)
{
    UpdateFixture f(false);
    f.dir.WriteFile("UpdateInfo.xml",
                    "<UpdateInfo><General><ApplicationName>Varenta</ApplicationName></General><UpdatePackage>"
                    "<File name=\"zero.dat\" operation=\"patch\" size=\"0\"/><File name=\"none.dat\" operation=\"add\"/>"
                    "<File name=\"gone.dat\" operation=\"remove\"/></UpdatePackage></UpdateInfo>");
    for (const char* name : {"zero.dattmp", "none.dattmp", "zero.datverified", "gone.dattmp"})
        f.dir.WriteFile(name, "x");
    ASSERT_TRUE(f.helper.ReadSettings());
    ASSERT_TRUE(f.helper.LoadManifest("UpdateInfo.xml"));
    f.helper.CleanUp();
    for (const char* name : {"UpdateInfo.xml", "zero.dattmp", "none.dattmp", "zero.datverified"})
        EXPECT_FALSE(f.dir.Exists(name)) << name;
    EXPECT_TRUE(f.dir.Exists("gone.dattmp")) << "a remove entry has no staged file of its own";
}

} // namespace
