/*
 * Checks the byte format of screen layouts from both sides: what the writer produces, and what the
 * reader makes of whole, damaged and oversized input. Int and Record build files by hand, so a
 * header can disagree with the data behind it, and ReadAll runs such bytes through a reader and
 * gathers the outcome. The magic is read first; after it Next and ReadBlock move one shared
 * position through records and tagged blocks. The last tests cover a save that fails and the
 * mapping between market watch sections and record kinds.
 */
#include "core/ScreenLayoutFile.h"

#include "tests/support/ScopedCapabilityDrop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Int(int32_t value)
{
    // The explicit length 4 keeps the zero bytes: 16 becomes 10 00 00 00 in hex, which a plain C
    // string would end after one byte.
    uint8_t bytes[4];
    screenfile::PutInt(bytes, value);
    return std::string(reinterpret_cast<const char*>(bytes), 4);
}

// The size comes from the blob itself, so these records are always consistent; cases with a false
// size put their header together from Int calls instead.
std::string Record(int kind, const std::string& blob)
{
    return Int(static_cast<int32_t>(blob.size())) + Int(kind) + blob;
}

struct Read
{
    std::vector<int> kinds;
    ScreenLayoutReader::Status last = ScreenLayoutReader::Status::End;
    int oversize = 0;
};

// Reads until Next reports something other than a record, so `last` tells why the reading stopped.
// The oversize count is taken after the loop, when every skip has happened.
Read ReadAll(std::string bytes)
{
    ScreenLayoutReader reader(std::move(bytes));
    Read read;
    EXPECT_TRUE(reader.ReadMagic());
    ScreenLayoutReader::Record record;
    while ((read.last = reader.Next(record)) == ScreenLayoutReader::Status::Record)
        read.kinds.push_back(record.kind);
    read.oversize = reader.SkippedOversize();
    return read;
}

} // namespace

TEST(ScreenLayoutFile, WriterBytesAreMagicThenSizeKindBlob)
{
    ScreenLayoutWriter writer;
    const uint8_t blob[] = {1, 2, 3};
    EXPECT_TRUE(writer.Emit(3, blob, 3));
    EXPECT_FALSE(writer.Emit(4, blob, 0)); // an empty blob writes nothing
    writer.EmitEmpty(21);
    writer.WriteBlock(screenfile::kDockTag, "xy");
    // The lengths 11, 8 and 4 are given because the literals contain zeros: 4 bytes of size, 4 of
    // kind and 3 of blob make 11, and the empty record of kind 21 (hex 15) is its 8 header bytes
    // alone.
    const std::string expected = std::string("ScrSaveFile") + std::string("\x03\0\0\0\x03\0\0\0\x01\x02\x03", 11) +
                                 std::string("\0\0\0\0\x15\0\0\0", 8) + "DOCK" + std::string("\x02\0\0\0", 4) + "xy";
    EXPECT_EQ(writer.Bytes(), expected);
}

TEST(ScreenLayoutFile, MagicSetsTheVersion)
{
    // The magic must match in full and in case; one character short already fails and leaves the
    // version at -1.
    struct Case
    {
        std::string bytes;
        bool ok;
        int version;
    } cases[] = {
        {"ScrSaveFile", true, 1},
        {"DeskTopFile", true, 0},
        {"ScrSaveFil", false, -1},
        {"scrsavefile", false, -1},
        {"", false, -1},
    };
    for (const Case& c : cases) {
        ScreenLayoutReader reader(c.bytes);
        EXPECT_EQ(reader.ReadMagic(), c.ok) << c.bytes;
        EXPECT_EQ(reader.Version(), c.version) << c.bytes;
    }
}

TEST(ScreenLayoutFile, HardenedReaderCases)
{
    using S = ScreenLayoutReader::Status;
    const std::string magic = "ScrSaveFile";
    const std::string blob16(16, 'r');
    // The limit lies between 4999 bytes, kept, and 5000, skipped. A skipped record adds to the
    // count and reading goes on behind it, but one whose claimed size runs past the end is
    // Truncated and not counted. Leftover bytes too few for a size end the file normally, while a
    // missing part of the kind is a truncation.
    struct Case
    {
        const char* what;
        std::string bytes;
        std::vector<int> kinds;
        S last;
        int oversize;
    } cases[] = {
        {"only the magic", magic, {}, S::End, 0},
        {"unknown kind 9 of 20 bytes, then a record", magic + Record(9, std::string(20, 'z')) + Record(3, blob16), {9, 3}, S::End, 0},
        {"option chain then later kinds", magic + Record(23, blob16) + Record(26, blob16) + Record(28, blob16), {23, 26, 28}, S::End, 0},
        {"oversize record skipped by its size", magic + Record(3, std::string(6000, 'o')) + Record(4, blob16), {4}, S::End, 1},
        {"record of exactly 5000 bytes skipped", magic + Record(3, std::string(5000, 'o')) + Record(4, blob16), {4}, S::End, 1},
        {"record of 4999 bytes kept", magic + Record(3, std::string(4999, 'o')), {3}, S::End, 0},
        {"oversize record past the end", magic + Record(3, blob16) + Int(70000) + Int(4) + "abc", {3}, S::Truncated, 0},
        {"size claims more than the file", magic + Record(3, blob16) + Int(16) + Int(4) + "short", {3}, S::Truncated, 0},
        {"a kind cut short", magic + Record(3, blob16) + Int(16) + "\x04\0", {3}, S::Truncated, 0},
        {"a size cut short ends normally", magic + Record(3, blob16) + "\x10\0", {3}, S::End, 0},
        {"negative size", magic + Int(-5) + Int(3) + blob16, {}, S::Truncated, 0},
    };
    for (const Case& c : cases) {
        const Read read = ReadAll(c.bytes);
        EXPECT_EQ(read.kinds, c.kinds) << c.what;
        EXPECT_EQ(read.last, c.last) << c.what;
        EXPECT_EQ(read.oversize, c.oversize) << c.what;
    }
}

TEST(ScreenLayoutFile, BlocksAreReadOnlyWholeAndWithTheirTag)
{
    // Records and blocks alternate in the order in which the reader below must ask for them, since
    // a block is found only at the current position.
    ScreenLayoutWriter writer;
    writer.EmitEmpty(21);
    writer.WriteBlock(screenfile::kDockTag, "state");
    const uint8_t blob[] = {9};
    writer.Emit(7, blob, 1);
    writer.WriteBlock(screenfile::kChartTag, "");
    writer.Emit(26, blob, 1);

    ScreenLayoutReader reader(writer.Bytes());
    ASSERT_TRUE(reader.ReadMagic());
    ScreenLayoutReader::Record record;
    ASSERT_EQ(reader.Next(record), ScreenLayoutReader::Status::Record);
    EXPECT_EQ(record.kind, 21);
    EXPECT_EQ(record.size, 0);
    std::string_view data;
    EXPECT_FALSE(reader.ReadBlock(screenfile::kChartTag, data)); // wrong tag: nothing consumed
    ASSERT_TRUE(reader.ReadBlock(screenfile::kDockTag, data));
    EXPECT_EQ(data, "state");
    ASSERT_EQ(reader.Next(record), ScreenLayoutReader::Status::Record);
    EXPECT_EQ(record.kind, 7);
    // An empty block still counts as read, which sets it apart from an absent one, where ReadBlock
    // returns false.
    ASSERT_TRUE(reader.ReadBlock(screenfile::kChartTag, data));
    EXPECT_TRUE(data.empty());
    ASSERT_EQ(reader.Next(record), ScreenLayoutReader::Status::Record);
    EXPECT_EQ(record.kind, 26);

    // A block whose length runs past the end is not read.
    ScreenLayoutReader cut(std::string("ScrSaveFile") + "DOCK" + Int(100) + "abc");
    ASSERT_TRUE(cut.ReadMagic());
    EXPECT_FALSE(cut.ReadBlock(screenfile::kDockTag, data));
    // Still just behind the 11 characters of the magic: neither tag nor length is consumed when
    // 100 bytes are claimed and 3 are there.
    EXPECT_EQ(cut.Position(), 11u);
}

TEST(ScreenLayoutFile, AFailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    const std::string path = QDir(dir.path()).filePath("Default.scr").toStdString();
    ScreenLayoutWriter first;
    const uint8_t blob[] = {1, 2};
    first.Emit(3, blob, 2);
    std::string error;
    ASSERT_TRUE(first.SaveTo(path, error)) << error;
    EXPECT_FALSE(first.SaveTo(QDir(dir.path()).filePath("missing/Default.scr").toStdString(), error));
    EXPECT_FALSE(error.empty());
    // Emptied so that the check after the second failure can't pass on the text of the first.
    error.clear();

    // The folder and the file become read-only: no temporary file can be made and the
    // file cannot be written in place either.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner);
    // Holds no records, so its bytes differ from those of `first` and a write that got through
    // would show in the last comparison.
    ScreenLayoutWriter second;
    bool saved = false;
    {
        ScopedCapabilityDrop noOverride(CAP_DAC_OVERRIDE); // root meets the refusal a user meets
        saved = second.SaveTo(path, error);
    }
    // The rights come back before any check, so a failing one can't leave a folder that the
    // temporary directory is unable to remove.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.empty());
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), first.Bytes());
}

TEST(ScreenLayoutFile, MarketWatchKinds)
{
    // Kind minus section is 15 for sections 0 and 4 but 31 for 5 and 24, so a single offset would
    // not do.
    const int table[][2] = {{0, 15}, {4, 19}, {5, 36}, {24, 55}};
    for (const auto& row : table) {
        EXPECT_EQ(screenfile::KindOfMarketWatchSection(row[0]), row[1]);
        EXPECT_EQ(screenfile::MarketWatchSectionOfKind(row[1]), row[0]);
    }
    // Kind 10 also reads as section 0, although section 0 is written as 15; the mapping back is
    // therefore not one to one. Kinds 20 and 56, just above table entries, belong to no section.
    EXPECT_EQ(screenfile::MarketWatchSectionOfKind(10), 0);
    EXPECT_EQ(screenfile::MarketWatchSectionOfKind(20), -1);
    EXPECT_EQ(screenfile::MarketWatchSectionOfKind(56), -1);
}
