// The layout of a day's journal file as the journal finds it before it appends, and the
// bytes an append writes.
#include "core/JournalFile.h"

#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The first name is the root element, the second the list inside it, the third one record of the
// list.
const JournalNames kNames{"LogOrderActive", "OrderActives", "OrderActive"};
const std::string kRecord = "        <OrderActive>\n            <orderid>1</orderid>\n        </OrderActive>\n";
// The line that closes the list is 20 bytes long with its line end and the line that closes the
// root 18. The cases below cut this text at those places, so a change of indentation here moves
// their cuts.
const std::string kClosing = "    </OrderActives>\n</LogOrderActive>\n";

struct LayoutCase
{
    // Shown by SCOPED_TRACE when an expectation fails, as the cases share one loop.
    const char* what;
    std::string file;
    JournalFile::Shape shape;
    std::string after; // the file once a record is appended (Whole and Cut)
};

TEST(JournalFile, TheLayoutOfAFileAndTheAppendItTakes)
{
    using Shape = JournalFile::Shape;
    // This head starts with an XML declaration and the one-line cases have none; both kinds count
    // as Whole.
    const std::string head = "<?xml version=\"1.0\" encoding=\"ASCII\" standalone=\"yes\" ?>\n<LogOrderActive>\n"
                             "    <OrderActives>\n";
    // Order id 2 tells the appended record from the 1 of kRecord, so a swapped or doubled record
    // shows in the comparison.
    const std::string added = "        <OrderActive>\n            <orderid>2</orderid>\n        </OrderActive>\n";
    // An append ends each Whole or Cut file with kClosing in the program's own layout, even where
    // the old closing tags stood on one line, and drops blanks after the root and a half-written
    // record. The cut at 25 keeps the list's closing line and "</Log". In the case with the old
    // closing tags, the 10 bytes "        <O" stand in place of the first 10 of kClosing, as when
    // an append over the closing tags stops early. Anything else around the list is Foreign and
    // has no expected text.
    const LayoutCase cases[] = {
        {"the program's own", head + kRecord + kClosing, Shape::Whole, head + kRecord + added + kClosing},
        {"an empty list of the program's", head + kClosing, Shape::Whole, head + added + kClosing},
        {"on one line", "<LogOrderActive><OrderActives>" + kRecord + "</OrderActives></LogOrderActive>", Shape::Whole,
         "<LogOrderActive><OrderActives>" + kRecord + added + kClosing},
        {"an empty list on one line", "<LogOrderActive><OrderActives></OrderActives></LogOrderActive>\n", Shape::Whole,
         "<LogOrderActive><OrderActives>\n" + added + kClosing},
        {"blanks after the root", head + kRecord + kClosing + "\n\n  \n", Shape::Whole, head + kRecord + added + kClosing},
        {"cut inside a record", head + kRecord + "        <OrderActive>\n            <ord", Shape::Cut,
         head + kRecord + added + kClosing},
        {"cut after a record's closing tag", head + kRecord.substr(0, kRecord.size() - 1), Shape::Cut,
         head + kRecord + added + kClosing},
        {"cut inside the closing tags", head + kRecord + kClosing.substr(0, 25), Shape::Cut,
         head + kRecord + added + kClosing},
        {"cut before the first record", head + "        <Ord", Shape::Cut, head + added + kClosing},
        {"a record cut behind the rest of the old closing tags",
         head + kRecord + "        <O" + kClosing.substr(10), Shape::Cut, head + kRecord + added + kClosing},
        {"an empty-element list", "<LogOrderActive>\n    <OrderActives />\n</LogOrderActive>\n", Shape::Foreign, ""},
        {"the list not the root's last element", head + kRecord + kClosing.substr(0, 20) + "    <Other/>\n</LogOrderActive>\n",
         Shape::Foreign, ""},
        {"a comment after the root", head + kRecord + kClosing + "<!-- x -->\n", Shape::Foreign, ""},
        {"no list", "<LogOrderActive><Other/></LogOrderActive>", Shape::Foreign, ""},
        {"the list as the root", "<OrderActives>" + kRecord + "</OrderActives>", Shape::Foreign, ""},
        {"empty", "", Shape::Foreign, ""},
    };
    const JournalFile file(kNames);
    TempProgramDir dir;
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        dir.WriteFile("day.xml", c.file);
        // Opened for reading and writing, since Find reads the layout and WriteRecords changes the
        // file through the same descriptor.
        const int fd = ::open(dir.File("day.xml").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const JournalFile::Layout layout = file.Find(fd);
        EXPECT_EQ(layout.shape, c.shape) << layout.why;
        // A Foreign file is never handed to WriteRecords; its layout must say why instead.
        if (layout.shape != Shape::Foreign) {
            std::string error;
            EXPECT_TRUE(file.WriteRecords(fd, layout, added, &error)) << error;
            EXPECT_EQ(dir.ReadFile("day.xml"), c.after);
        } else {
            EXPECT_FALSE(layout.why.empty());
        }
        ::close(fd);
    }
}

// Reading hands over the records in file order, then those not yet written; a record
// that does not parse is handed over as its bytes and the others still read.
TEST(JournalFile, RecordsAreReadInOrderAndOneThatDoesNotParseAsItsBytes)
{
    const std::string head = "<LogOrderActive>\n    <OrderActives>\n";
    // The element x is never closed, so the record does not parse, though its own opening and
    // closing tags still mark where it starts and ends.
    const std::string broken = "        <OrderActive><orderid>3</orderid><x></OrderActive>\n";
    TempProgramDir dir;
    // The last record breaks off inside a tag. That makes the shape Cut, and the piece is handed
    // over neither as a record nor as raw bytes.
    dir.WriteFile("day.xml", head + kRecord + broken + kRecord + "        <OrderActive>\n            <ord");
    const JournalFile file(kNames);
    const int fd = ::open(dir.File("day.xml").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const JournalFile::Layout layout = file.Find(fd);
    ASSERT_EQ(layout.shape, JournalFile::Shape::Cut);
    std::vector<std::string> read;
    JournalFile::Reader reader;
    // The callback appends, so the result is the same whether the good records come in one list or
    // in several.
    reader.part = [&read](pugi::xml_node list) {
        for (const pugi::xml_node record : list.children("OrderActive"))
            read.push_back(record.child_value("orderid"));
    };
    reader.raw = [&read](std::string_view bytes) { read.push_back("raw " + std::string(bytes)); };
    std::string error;
    // The text passed here stands for records not yet written; order 9 must come after all that
    // the file holds.
    EXPECT_TRUE(file.Read(fd, layout, "        <OrderActive><orderid>9</orderid></OrderActive>\n", reader, &error));
    // The raw bytes include the record's indentation and line end, exactly as they stand in the
    // file.
    EXPECT_EQ(read, (std::vector<std::string>{"1", "raw " + broken, "1", "9"}));
    ::close(fd);
}

// An append the disk takes only a part of (a full disk, here a file size limit) fails and
// takes that part out again: the file is as it was, and the records, written again with
// the next save, are in it once.
TEST(JournalFile, AnAppendTheDiskTakesInPartLeavesTheFileAsItWas)
{
    const std::string head = "<LogOrderActive>\n    <OrderActives>\n";
    const std::string before = head + kRecord + kClosing;
    std::string added;
    // Ten records make 782 bytes, eight of 78 and two of 79, as ids 10 and 11 have one digit more.
    for (int n = 2; n <= 11; ++n)
        added += "        <OrderActive>\n            <orderid>" + std::to_string(n) + "</orderid>\n        </OrderActive>\n";
    TempProgramDir dir;
    dir.WriteFile("day.xml", before);
    const JournalFile file(kNames);
    const int fd = ::open(dir.File("day.xml").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);

    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Passing the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the write fails with an error code instead, as on a full disk.
    const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = limit;
    // The file has 152 bytes and the limit becomes 152 + 391 = 543, while the finished file would
    // have 934. So some of the append fits and the rest does not. Only the soft limit is lowered,
    // so that it can be raised again without special rights.
    small.rlim_cur = before.size() + added.size() / 2;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = file.WriteRecords(fd, file.Find(fd), added, &error);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Limit and signal handling belong to the whole process, so both are put back before the
    // expectations, which may write output themselves.
    std::signal(SIGXFSZ, ignored);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(dir.ReadFile("day.xml"), before);

    // The layout is looked up anew from the restored file, and the second append must give each
    // record once, with nothing left of the first try.
    const JournalFile::Layout layout = file.Find(fd);
    EXPECT_EQ(layout.shape, JournalFile::Shape::Whole);
    EXPECT_TRUE(file.WriteRecords(fd, layout, added, &error)) << error;
    EXPECT_EQ(dir.ReadFile("day.xml"), head + kRecord + added + kClosing);
    ::close(fd);
}

} // namespace
