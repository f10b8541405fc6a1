/*
 * Loads and unloads an analyser plug-in from a temporary program directory and checks which files
 * and paths are refused. Each test lays out the directory with Prepare, calls LoadAnalyserPlugin
 * and looks at the module in the shared client configuration, which stays null after a refusal.
 * TearDown unloads and puts the configuration back for the next test.
 */
#include "platform/AnalyserPlugin.h"
#include "platform/ZUDurPlugin.h"

#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/QuoteAnalyserEntries.h"
#include "tests/support/TempProgramDir.h"

#include <QLibrary>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// No setting switches the plug-in: the settings hold nothing about it.
constexpr const char* kSettings = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<QelConfig>\n</QelConfig>\n";

// Reads in binary mode so that no byte is translated; a file that cannot be opened gives an empty
// string.
std::string PluginBytes(const char* file = VARENTA_TEST_ANALYSER_PLUGIN)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A program directory with the settings and, when asked, the plug-in file.
class AnalyserPlugin : public ::testing::Test
{
protected:
    void Prepare(bool withFile)
    {
        dir.WriteFile("QelConfig.xml", kSettings);
        ASSERT_EQ(DBHelper::GetInstance().Open(dir.Path()), 1);
        if (withFile)
            dir.WriteFile(kAnalyserPluginFile, PluginBytes());
        config.programDirectory = dir.Path();
    }

    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so the library is released before its
        // directory object goes. It must accept a configuration with nothing loaded.
        UnloadAnalyserPlugin(config);
        config.programDirectory = saved;
    }

    TempProgramDir dir;
    ClientConfig& config = GetClientConfig();
    std::string saved = GetClientConfig().programDirectory;
};

TEST_F(AnalyserPlugin, LoadsWheneverItsFileIsInTheProgramDirectory)
{
    Prepare(true);
    ASSERT_EQ(LoadAnalyserPlugin(config), 1);
    ASSERT_NE(config.analyserModule, nullptr);
    ASSERT_NE(config.analyserModule->addLevel1, nullptr);
    ASSERT_NE(config.analyserModule->addTrade, nullptr);
    ASSERT_NE(config.analyserModule->addQuote, nullptr);
    EXPECT_TRUE(IsAnalyserPluginLoaded());
    config.analyserModule->addLevel1("IBM", 10.5, 10.25, 3600);
    // A library already loaded from this path is shared, not loaded afresh, so lastCall sees what
    // the calls through the module table recorded.
    QLibrary same(QString::fromStdString(dir.File(kAnalyserPluginFile)));
    const auto lastCall = reinterpret_cast<const char* (*)()>(same.resolve("TestAnalyserLastCall"));
    ASSERT_NE(lastCall, nullptr);
    EXPECT_STREQ(lastCall(), "L1 IBM 10.50 10.25 3600");
    // 0x0301 is printed in decimal, 3 * 256 + 1 = 769.
    config.analyserModule->addTrade("IBM", 10.5, 100, 0x0301, 7);
    EXPECT_STREQ(lastCall(), "T IBM 10.50 100 769 7");
    config.analyserModule->addQuote("IBM", 4, 1, 10.25, 300, 9);
    EXPECT_STREQ(lastCall(), "Q IBM 4 1 10.25 300 9");
    UnloadAnalyserPlugin(config);
    EXPECT_EQ(config.analyserModule, nullptr);
}

TEST_F(AnalyserPlugin, ALibraryWithoutAnEntryTheClientCallsIsRefused)
{
    Prepare(false);
    // This file goes in under the usual plug-in name, so only its entries can cause the refusal.
    dir.WriteFile(kAnalyserPluginFile, PluginBytes(VARENTA_TEST_ANALYSER_PLUGIN_PARTIAL));
    EXPECT_EQ(LoadAnalyserPlugin(config), 0);
    EXPECT_EQ(config.analyserModule, nullptr);
    EXPECT_FALSE(IsAnalyserPluginLoaded());
}

TEST_F(AnalyserPlugin, OnlyAnAbsolutePathIsLoaded)
{
    // The file is there, so the refusal comes from the relative path alone.
    Prepare(true);
    config.programDirectory = "./";
    EXPECT_EQ(LoadAnalyserPlugin(config), 0);
    EXPECT_FALSE(GetZUDurPlugin().Load(QString::fromUtf8(kAnalyserPluginFile)));
    EXPECT_EQ(GetZUDurPlugin().module, nullptr);
}

TEST_F(AnalyserPlugin, AMissingFileIsNormal)
{
    Prepare(false);
    EXPECT_EQ(LoadAnalyserPlugin(config), 0);
    EXPECT_EQ(config.analyserModule, nullptr);
}

TEST_F(AnalyserPlugin, AFileThatIsNoLibraryIsNotLoaded)
{
    Prepare(false);
    dir.WriteFile(kAnalyserPluginFile, "not a library");
    EXPECT_EQ(LoadAnalyserPlugin(config), 0);
    EXPECT_EQ(config.analyserModule, nullptr);
}

} // namespace
