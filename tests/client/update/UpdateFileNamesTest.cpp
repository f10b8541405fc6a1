// The client and the updater keep separate copies of the update cycle's file names;
// the two tables must stay word for word the same.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string NameTable(const std::string& relativePath)
{
    std::ifstream in(std::string(VARENTA_SOURCE_DIR) + "/" + relativePath, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t begin = text.find("// --- file names: begin ---");
    const size_t end = text.find("// --- file names: end ---");
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        return {};
    return text.substr(begin, end - begin);
}

TEST(UpdateFileNames, ClientAndUpdaterTablesAgree)
{
    const std::string client = NameTable("client/update/UpdateFileNames.h");
    const std::string updater = NameTable("refitter/UpdateFileNames.h");
    ASSERT_FALSE(client.empty());
    EXPECT_NE(client.find("\"UpdateInfo.xml\""), std::string::npos);
    EXPECT_EQ(client, updater);
}

} // namespace
