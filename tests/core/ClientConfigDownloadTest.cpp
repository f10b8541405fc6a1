/*
 * Checks how the configuration tracks the start-up download and how it collects route id lines.
 * ResetQueryFlags sets up the kinds to wait for, ApplyDownloadProgress then takes one report at a
 * time, and the report that completes the last kind answers 1. Reports for kinds not waited for
 * answer -1.
 */
#include "core/ClientConfig.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

class DownloadProgress : public ::testing::Test
{
protected:
    // Reports 2 for each kind; -1 when some report was ignored.
    int ReportAll(std::initializer_list<uint16_t> kinds, uint16_t value = 2)
    {
        int result = 0;
        for (uint16_t kind : kinds)
            result = config.ApplyDownloadProgress(kind, value);
        return result;
    }
    int ReportRouteFiles(int count)
    {
        // The result is that of the last report, so a run that ends with the eighth route file can
        // answer 1.
        int result = 0;
        for (int i = 0; i < count; ++i)
            result = config.ApplyDownloadProgress(2018, 0); // the value does not count
        return result;
    }

    ClientConfig config;
};

TEST_F(DownloadProgress, APlainTraderWaitsForNineKindsAndEightRouteFileReports)
{
    config.ResetQueryFlags(0);
    // Nine kinds that need a 2, plus kind 2018, which counts its reports instead.
    EXPECT_EQ(config.downloadProgress.size(), 10u);
    EXPECT_EQ(config.ApplyDownloadProgress(1005, 2), -1);
    EXPECT_EQ(config.ApplyDownloadProgress(1010, 2), -1);
    EXPECT_EQ(ReportAll({1033, 1004, 1000, 1001, 1002, 1003, 1020, 1021, 2017}), 0);
    EXPECT_EQ(ReportRouteFiles(7), 0);
    EXPECT_FALSE(config.IsDownloadComplete());
    EXPECT_EQ(ReportRouteFiles(1), 1);
    EXPECT_TRUE(config.IsDownloadComplete());
    EXPECT_EQ(config.downloadProgress.count(1005), 0u);
}

TEST_F(DownloadProgress, AManagerAlsoWaitsForRiskLossPersonsAndAddresses)
{
    config.ResetQueryFlags(1);
    // The ten of a plain trader plus 1005, 1006, 1010 and 1011.
    EXPECT_EQ(config.downloadProgress.size(), 14u);
    ReportAll({1033, 1004, 1000, 1001, 1002, 1003, 1020, 1021, 2017});
    ReportRouteFiles(8);
    EXPECT_FALSE(config.IsDownloadComplete());
    EXPECT_EQ(ReportAll({1005, 1006, 1010}), 0);
    EXPECT_EQ(config.ApplyDownloadProgress(1011, 2), 1);
}

TEST_F(DownloadProgress, AReportOfOneDoesNotCompleteAKindAndALaterTwoDoes)
{
    config.ResetQueryFlags(0);
    ReportAll({1033, 1004, 1000, 1001, 1002, 1003, 1021, 2017});
    ReportRouteFiles(8);
    EXPECT_EQ(config.ApplyDownloadProgress(1020, 1), 0);
    EXPECT_EQ(config.ApplyDownloadProgress(1020, 2), 1);
}

TEST_F(DownloadProgress, ANewDownloadStartsFromZero)
{
    config.ResetQueryFlags(0);
    ReportAll({1033, 1004, 1000, 1001, 1002, 1003, 1020, 1021, 2017});
    ReportRouteFiles(8);
    config.ResetQueryFlags(0);
    EXPECT_FALSE(config.IsDownloadComplete());
    for (const auto& [code, value] : config.downloadProgress)
        EXPECT_EQ(value, 0) << code;
}

TEST(RouteIdLines, TheFirstLineOfAnIdStaysAndIdsThatDoNotReadOrLieOutsideTheRangeAreDropped)
{
    ClientConfig config;
    struct Case
    {
        const char* line;
        int kept;
    };
    // Ids from 0 to 100 are accepted and must be plain digits throughout, so "2O" with a letter O
    // is dropped. The colon may be missing, as in "7". Order matters: "5:INET" is refused because
    // "5:ARCA" came first.
    const Case cases[] = {
        {"5:ARCA", 1}, {"5:INET", 0}, {"101:FAR", 0}, {"-1:NEG", 0}, {"100:EDGE", 1}, {"NAME:X", 0},
        {"2O:X", 0},   {"1e1:X", 0},  {":X", 0},      {"7", 1},      {"0:LATE", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(config.AddRouteIdLine(c.line), c.kept) << c.line;
    EXPECT_EQ(config.routeIdLines, (std::map<int, std::string>{{0, "0:LATE"}, {5, "5:ARCA"}, {7, "7"}, {100, "100:EDGE"}}));
}

} // namespace
