#include "platform/AnalyserPlugin.h"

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

std::string Settings(int enable)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<QelConfig>\n    <Analyser>\n        <Enable>"
        + std::to_string(enable) + "</Enable>\n    </Analyser>\n</QelConfig>\n";
}

std::string PluginBytes()
{
    std::ifstream in(VARENTA_TEST_ANALYSER_PLUGIN, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A program directory with the settings and, when asked, the plug-in file.
class AnalyserPlugin : public ::testing::Test
{
protected:
    void Prepare(int enable, bool withFile)
    {
        dir.WriteFile("QelConfig.xml", Settings(enable));
        ASSERT_EQ(DBHelper::GetInstance().Open(dir.Path()), 1);
        if (withFile)
            dir.WriteFile(kAnalyserPluginFile, PluginBytes());
        config.programDirectory = dir.Path();
    }

    void TearDown() override
    {
        UnloadAnalyserPlugin(config);
        config.programDirectory = saved;
    }

    TempProgramDir dir;
    ClientConfig& config = GetClientConfig();
    std::string saved = GetClientConfig().programDirectory;
};

TEST_F(AnalyserPlugin, LoadsFromTheProgramDirectoryWhenEnabled)
{
    Prepare(1, true);
    ASSERT_EQ(LoadAnalyserPlugin(config), 1);
    ASSERT_NE(config.analyserModule, nullptr);
    ASSERT_NE(config.analyserModule->addLevel1, nullptr);
    ASSERT_NE(config.analyserModule->addTrade, nullptr);
    EXPECT_EQ(config.analyserModule->addQuote, nullptr); // the plug-in lacks it
    config.analyserModule->addLevel1("IBM", 10.5, 10.25, 3600);
    QLibrary same(QString::fromStdString(dir.File(kAnalyserPluginFile)));
    const auto lastCall = reinterpret_cast<const char* (*)()>(same.resolve("TestAnalyserLastCall"));
    ASSERT_NE(lastCall, nullptr);
    EXPECT_STREQ(lastCall(), "L1 IBM 10.50 10.25 3600");
    config.analyserModule->addTrade("IBM", 10.5, 100, 0x0301, 7);
    EXPECT_STREQ(lastCall(), "T IBM 10.50 100 769 7");
    UnloadAnalyserPlugin(config);
    EXPECT_EQ(config.analyserModule, nullptr);
}

TEST_F(AnalyserPlugin, NothingLoadsUnlessEnabled)
{
    Prepare(0, true);
    EXPECT_EQ(LoadAnalyserPlugin(config), 0);
    EXPECT_EQ(config.analyserModule, nullptr);
}

TEST_F(AnalyserPlugin, AMissingFileIsNormal)
{
    Prepare(1, false);
    EXPECT_EQ(LoadAnalyserPlugin(config), 0);
    EXPECT_EQ(config.analyserModule, nullptr);
}

TEST_F(AnalyserPlugin, AFileThatIsNoLibraryIsNotLoaded)
{
    Prepare(1, false);
    dir.WriteFile(kAnalyserPluginFile, "not a library");
    EXPECT_EQ(LoadAnalyserPlugin(config), 0);
    EXPECT_EQ(config.analyserModule, nullptr);
}

} // namespace
