// The demo update folder that varenta-testserver serves must be an update the client
// takes: a newer version, and every listed file with its published size and hash.
#include "client/update/UpdateManifest.h"
#include "client/update/UpdateVersion.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(UpdateDemoFolder, ManifestMatchesItsFiles)
{
    const std::string folder = std::string(VARENTA_SOURCE_DIR) + "/res/demo-update/";
    UpdateManifest manifest;
    ASSERT_TRUE(manifest.Load(folder + "UpdateInfo.xml"));
    EXPECT_EQ(CompareVersions(manifest.ApplicationVersion(), "4.0.0.0"), 1);
    EXPECT_FALSE(manifest.Note().empty());
    // A settings patch comes with it.
    ASSERT_EQ(manifest.ConfigNodes().size(), 1u);
    EXPECT_STREQ(manifest.ConfigNodes()[0].child("DEMOUPDATE").child_value("INSTALLED"), "4.0.1.0");
    const std::vector<UpdateFileEntry> files = manifest.Files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(FindUnsafeEntry(files, folder), std::nullopt);
    for (const UpdateFileEntry& entry : files) {
        QFile file(QString::fromStdString(folder + entry.name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << entry.name;
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(entry.TakenByDownload()) << entry.name;
        EXPECT_EQ(entry.size, bytes.size()) << entry.name;
        EXPECT_EQ(entry.sha256, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString())
            << entry.name;
    }
}

} // namespace
