/*
 * Loads and saves XML documents under a limit on bytes and on nesting depth, and checks the files
 * themselves as well as the returned status. Loading is tried on buffers first, then on real
 * paths. The save tests then compare the bytes, owner, mode and links on the disk, since a refused
 * save has to leave the old file as it was and an accepted one has to load again under the same
 * limits. The last test swaps the parser's process-wide memory functions and puts them back.
 */
#include "core/XmlFile.h"

#include "tests/core/RepeatedText.h"
#include "tests/support/ScopedCapabilityDrop.h"
#include "tests/support/SmallStack.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// At most 4096 bytes and 32 levels of elements.
constexpr XmlLimits kLimits{4096, 32};
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";

// Puts `depth` elements inside one another around `inner`: Nested(2) is "<a><a>x</a></a>".
std::string Nested(int depth, const std::string& inner = "x")
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

struct LoadCase
{
    const char* name;
    std::string text;
    XmlLoadStatus status;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LoadCase. Without it a failing case would be printed as the raw bytes of the struct instead of
// its name.
void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

class XmlFileLoad : public ::testing::TestWithParam<LoadCase>
{
};

TEST_P(XmlFileLoad, RefusesWhatIsNoFileOfOurs)
{
    const LoadCase& c = GetParam();
    // Code that recursed once per level would need stack in proportion to the nesting, and some
    // rows open tens of thousands of elements.
    RunOnSmallStack([&] {
        pugi::xml_document document;
        // The byte limit is 16 MiB here so that the rows are judged by their nesting: the closed
        // row with 40000 marks is about 360000 bytes, far beyond kLimits.
        const XmlLoadResult result = LoadXmlBuffer(document, c.text.data(), c.text.size(), {1u << 24, 32});
        EXPECT_EQ(result.status, c.status) << result.description;
        // A refused load has to leave the document empty, with no partly parsed tree for a caller
        // to use.
        if (!result.Ok()) {
            EXPECT_FALSE(document.first_child());
        }
    });
}

// In "<a>/>" the "/>" is plain text, so each repeat opens one more level; a depth count that took
// it for a closing mark would see hardly any nesting. The same text without its closing tags is
// Malformed, not TooDeep, however many elements it opens. 32 levels are still accepted and 33 are
// not.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlFileLoad,
    ::testing::Values(
        LoadCase{"ThirtyTwoLevels", Nested(32), XmlLoadStatus::Ok},
        LoadCase{"ThirtyThreeLevels", Nested(33), XmlLoadStatus::TooDeep},
        // Closing marks inside texts, comments and attribute values close nothing.
        LoadCase{"MarksInTextsCloseNothing", "<r>" + Repeated("<a>/>", 40000), XmlLoadStatus::Malformed},
        LoadCase{"MarksInTextsOfAClosedFile", "<r>" + Repeated("<a>/>", 40000) + Repeated("</a>", 40000) + "</r>",
                 XmlLoadStatus::TooDeep},
        LoadCase{"MarksInCommentsAndValues",
                 "<r>" + Repeated("<a v=\"/>\"><!-- </a> -->", 5000) + Repeated("</a>", 5000) + "</r>",
                 XmlLoadStatus::TooDeep},
        LoadCase{"OpenTagsOnly", Repeated("<a>", 100000), XmlLoadStatus::Malformed},
        LoadCase{"CommentsOnly", "<!-- nothing -->", XmlLoadStatus::Ok},
        LoadCase{"Broken", "<r><a></r>", XmlLoadStatus::Malformed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XmlFile, AMalformedFileSaysWhere)
{
    const std::string text = "<r>\n  <a>\n  </b>\n</r>";
    pugi::xml_document document;
    const XmlLoadResult result = LoadXmlBuffer(document, text.data(), text.size(), kLimits);
    EXPECT_EQ(result.status, XmlLoadStatus::Malformed);
    // Rows count from 1: <r> is on row 1, <a> on row 2 and the </b> that does not match on row 3.
    EXPECT_EQ(result.row, 3);
    EXPECT_FALSE(result.description.empty());
}

TEST(XmlFile, WhatIsNotAPlainFileOrTooLargeIsNotRead)
{
    TempProgramDir dir;
    pugi::xml_document document;
    EXPECT_EQ(LoadXmlFile(document, dir.File("none.xml"), kLimits).status, XmlLoadStatus::Missing);
    std::filesystem::create_directory(dir.File("folder.xml"));
    EXPECT_EQ(LoadXmlFile(document, dir.File("folder.xml"), kLimits).status, XmlLoadStatus::NotAFile);
    // Opening a pipe for reading normally blocks until something opens it for writing. Nothing
    // does here, so the load has to recognize the pipe without waiting on it, or the test hangs.
    ASSERT_EQ(mkfifo(dir.File("pipe.xml").c_str(), 0600), 0);
    EXPECT_EQ(LoadXmlFile(document, dir.File("pipe.xml"), kLimits).status, XmlLoadStatus::NotAFile);

    // 4096 spaces and the 7 bytes of "<r></r>" make 4103, over the limit.
    dir.WriteFile("large.xml", "<r>" + std::string(kLimits.maxBytes, ' ') + "</r>");
    EXPECT_EQ(LoadXmlFile(document, dir.File("large.xml"), kLimits).status, XmlLoadStatus::TooLarge);
    // 4089 + 7 = 4096: a file of exactly the limit still loads.
    dir.WriteFile("fits.xml", "<r>" + std::string(kLimits.maxBytes - 7, ' ') + "</r>");
    EXPECT_EQ(LoadXmlFile(document, dir.File("fits.xml"), kLimits).status, XmlLoadStatus::Ok);
}

TEST(XmlFile, ASaveWritesItsOwnDeclarationAndEveryValueReadsBack)
{
    TempProgramDir dir;
    // Each piece is something a save could spoil: markup characters in the declaration, a lone
    // \xe9 byte that is not valid UTF-8, a control character, a bare carriage return, a quote and
    // a line break in an attribute, and a comment with "--" in it.
    dir.WriteFile("a.xml", "<?xml version=\"1.0\" encoding=\"&quot;?&gt;&lt;\" ?>\n"
                           "<r><v>\xe9&lt;b</v><c>a&#1;b\rc</c><w at=\"x&quot;&#10;y\"/><!-- note --><!--a--b---></r>");
    pugi::xml_document document;
    ASSERT_TRUE(LoadXmlFile(document, dir.File("a.xml"), kLimits).Ok());
    std::string first;
    // Each round loads what the last one saved. Three rounds show a change that builds up, such as
    // a value escaped once more by every save.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(SaveXmlFile(document, dir.File("a.xml"), kDeclaration, kLimits));
        if (round == 0)
            first = dir.ReadFile("a.xml");
        EXPECT_EQ(dir.ReadFile("a.xml"), first) << round; // a save changes nothing it read
        ASSERT_TRUE(LoadXmlFile(document, dir.File("a.xml"), kLimits).Ok()) << round;
        const pugi::xml_node root = document.document_element();
        EXPECT_STREQ(root.child("v").text().get(), "\xe9<b") << round;
        EXPECT_STREQ(root.child("c").text().get(), "a\x01" "b\rc") << round;
        EXPECT_STREQ(root.child("w").attribute("at").value(), "x\"\ny") << round;
    }
    EXPECT_EQ(dir.ReadFile("a.xml").rfind(std::string(kDeclaration) + "\n<r>", 0), 0u);
    EXPECT_NE(dir.ReadFile("a.xml").find("<!-- note -->"), std::string::npos);
}

TEST(XmlFile, ADocumentThatWouldNotLoadAgainIsNotWritten)
{
    TempProgramDir dir;
    dir.WriteFile("a.xml", "<r/>");
    pugi::xml_document document;
    document.append_child("r").append_child("bad name"); // printed as an element with a broken attribute
    std::string error;
    EXPECT_FALSE(SaveXmlFile(document, dir.File("a.xml"), kDeclaration, kLimits, &error));
    EXPECT_NE(error.find("would not load again"), std::string::npos) << error;

    pugi::xml_document deep;
    pugi::xml_node node = deep.append_child("r");
    // With the root element this makes 41 levels, over the 32 allowed.
    for (int i = 0; i < 40; ++i)
        node = node.append_child("a");
    EXPECT_FALSE(SaveXmlFile(deep, dir.File("a.xml"), kDeclaration, kLimits));
    EXPECT_EQ(dir.ReadFile("a.xml"), "<r/>");
}

TEST(XmlFile, ASaveLargerThanTheLoadLimitIsNotWritten)
{
    // Compact on the disk, larger once the save has indented it.
    TempProgramDir dir;
    // Each repeat is 15 bytes, so the text is 40 * 15 + 7 = 607 bytes with no line breaks or
    // indents.
    const std::string compact = "<r>" + Repeated("<a><b>1</b></a>", 40) + "</r>";
    dir.WriteFile("a.xml", compact);
    pugi::xml_document document;
    ASSERT_TRUE(LoadXmlFile(document, dir.File("a.xml"), {compact.size(), 32}).Ok());
    // A save without a real byte limit gives the indented size, so the limits below can sit one
    // byte under it and exactly on it without a fixed number here.
    ASSERT_TRUE(SaveXmlFile(document, dir.File("measure.xml"), kDeclaration, {SIZE_MAX, 32}));
    const size_t written = dir.ReadFile("measure.xml").size();
    ASSERT_GT(written, compact.size());

    std::string error;
    EXPECT_FALSE(SaveXmlFile(document, dir.File("a.xml"), kDeclaration, {written - 1, 32}, &error));
    EXPECT_NE(error.find("file of " + std::to_string(written) + " bytes, more than the " + std::to_string(written - 1)
                         + " allowed"),
              std::string::npos)
        << error;
    // The refusal comes before the old file is touched.
    EXPECT_EQ(dir.ReadFile("a.xml"), compact);
    ASSERT_TRUE(SaveXmlFile(document, dir.File("a.xml"), kDeclaration, {written, 32}, &error)) << error;
    EXPECT_EQ(dir.ReadFile("a.xml"), dir.ReadFile("measure.xml"));
    EXPECT_TRUE(LoadXmlFile(document, dir.File("a.xml"), {written, 32}).Ok());
}

TEST(XmlFile, AReadOnlyFileIsLeftAsItIs)
{
    TempProgramDir dir;
    dir.WriteFile("a.xml", "<r/>");
    // Renaming a new file over this one would need rights on the folder alone, and root may write
    // it whatever its mode, so the refusal has to come from a look at the file's own mode.
    chmod(dir.File("a.xml").c_str(), 0444);
    pugi::xml_document document;
    document.append_child("s");
    std::string error;
    EXPECT_FALSE(SaveXmlFile(document, dir.File("a.xml"), kDeclaration, kLimits, &error));
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    EXPECT_EQ(dir.ReadFile("a.xml"), "<r/>");
    chmod(dir.File("a.xml").c_str(), 0644);
}

// Another user who may write the program directory (root) saves a user's file: the file
// stays the user's, and what the save creates belongs to the folder's owner.
TEST(XmlFile, ASaveKeepsTheFilesOwner)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to own files as another user";
    // Two different numbers, so that a user and group passed in the wrong order would show.
    constexpr uid_t kUser = 4321;
    constexpr gid_t kGroup = 4322;
    TempProgramDir dir;
    dir.WriteFile("a.xml", "<r/>");
    ASSERT_EQ(chown(dir.File("a.xml").c_str(), kUser, kGroup), 0);
    ASSERT_EQ(chmod(dir.File("a.xml").c_str(), 0600), 0);
    pugi::xml_document document;
    document.append_child("s");
    std::string error;
    ASSERT_TRUE(SaveXmlFile(document, dir.File("a.xml"), kDeclaration, kLimits, &error)) << error;
    struct stat st{};
    ASSERT_EQ(stat(dir.File("a.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kUser);
    EXPECT_EQ(st.st_gid, kGroup);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // Without the right to give a file away the file is written in place: it keeps its
    // owner, group and rights, and nothing is left beside it.
    document.append_child("t");
    // A new file moved over the old name would bring its own inode number, so an unchanged one
    // shows that the same file was written. It is taken after the first save, which may have
    // replaced the file.
    ino_t inode = st.st_ino;
    {
        // Dropped for this block alone: the chown of the folder further down needs the capability
        // back.
        ScopedCapabilityDrop noChown(CAP_CHOWN);
        ASSERT_TRUE(SaveXmlFile(document, dir.File("a.xml"), kDeclaration, kLimits, &error)) << error;
    }
    EXPECT_EQ(dir.ReadFile("a.xml"), std::string(kDeclaration) + "\n<s />\n<t />\n");
    ASSERT_EQ(stat(dir.File("a.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_EQ(st.st_uid, kUser);
    EXPECT_EQ(st.st_gid, kGroup);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    // From here the folder's owner differs from the user running the save, so the owner of the new
    // file tells which of the two was used.
    ASSERT_EQ(chown(dir.Path().c_str(), kUser, kGroup), 0);
    ASSERT_TRUE(SaveXmlFile(document, dir.File("new.xml"), kDeclaration, kLimits, &error)) << error;
    ASSERT_EQ(stat(dir.File("new.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kUser);
    EXPECT_EQ(st.st_gid, kGroup);
}

// A new file gets the rights the user's umask leaves, as any program's new file does, so
// the group of a shared program folder can save it too; a file replaced keeps its own.
TEST(XmlFile, ANewFileTakesTheUmasksRightsAndAReplacedOneKeepsItsOwn)
{
    struct Case
    {
        mode_t umask;
        // The mode is 0666 without the bits of the umask: 002 leaves 0664, 022 leaves 0644 and 077
        // leaves 0600.
        mode_t created;
    };
    for (const Case& c : {Case{002, 0664}, Case{022, 0644}, Case{077, 0600}}) {
        TempProgramDir dir;
        pugi::xml_document document;
        document.append_child("s");
        const mode_t before = umask(c.umask);
        ASSERT_TRUE(SaveXmlFile(document, dir.File("new.xml"), kDeclaration, kLimits));
        umask(before);
        struct stat st{};
        ASSERT_EQ(stat(dir.File("new.xml").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.created) << "umask " << std::oct << c.umask;

        // None of the three masks gives 0640, so finding it after the second save means it was
        // carried over from the old file.
        ASSERT_EQ(chmod(dir.File("new.xml").c_str(), 0640), 0);
        ASSERT_TRUE(SaveXmlFile(document, dir.File("new.xml"), kDeclaration, kLimits));
        ASSERT_EQ(stat(dir.File("new.xml").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
}

TEST(XmlFile, ASaveThroughALinkReplacesTheFileItPointsTo)
{
    TempProgramDir dir;
    dir.WriteFile("real/a.xml", "<r/>");
    // A relative target is resolved from the folder of the link, not from the working directory.
    // The second link points to the first, so the save has to follow two steps to reach the file.
    ASSERT_EQ(symlink("real/a.xml", dir.File("link.xml").c_str()), 0);
    ASSERT_EQ(symlink("link.xml", dir.File("link2.xml").c_str()), 0);
    pugi::xml_document document;
    document.append_child("s");
    ASSERT_TRUE(SaveXmlFile(document, dir.File("link2.xml"), kDeclaration, kLimits));
    // A rename onto the name that was passed in would have turned link2.xml into a plain file and
    // left real/a.xml with its old text.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.xml")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link2.xml")));
    EXPECT_EQ(dir.ReadFile("real/a.xml"), std::string(kDeclaration) + "\n<s />\n");
}

// The parser's memory, made to run out after a few small blocks.
class ScopedParserMemoryLimit
{
public:
    ScopedParserMemoryLimit()
    {
        s_left = 4;
        pugi::set_memory_management_functions(&Allocate, &std::free);
    }
    // Blocks taken under the limit came from malloc as well, so a document that outlives this
    // object can still be freed after the switch.
    ~ScopedParserMemoryLimit() { pugi::set_memory_management_functions(&std::malloc, &std::free); }

private:
    // The count is tested before it is lowered: with 4 set, four requests succeed and the fifth
    // and later ones get null, which is how pugixml learns that memory ran out.
    static void* Allocate(size_t size) { return s_left-- > 0 ? std::malloc(size) : nullptr; }
    // Static because pugixml takes plain function pointers, which carry no object. The constructor
    // sets it anew for each use.
    static inline int s_left = 0;
};

TEST(XmlFile, RunningOutOfMemoryIsReportedNotThrown)
{
    // 20000 * 8 + 7 = 160007 bytes, well under the 1 MiB limit used below, so the load cannot end
    // as TooLarge. The many small nodes need more blocks than the four granted.
    const std::string text = "<r>" + Repeated("<a>1</a>", 20000) + "</r>";
    TempProgramDir dir;
    dir.WriteFile("a.xml", text);
    pugi::xml_document document;
    XmlLoadResult result;
    {
        ScopedParserMemoryLimit limit;
        result = LoadXmlFile(document, dir.File("a.xml"), {1u << 20, 32});
    }
    EXPECT_EQ(result.status, XmlLoadStatus::OutOfMemory);
    EXPECT_EQ(result.description, "out of memory");
    // The same document object is used again, so a load that ran out of memory must leave it fit
    // for the next one.
    EXPECT_TRUE(LoadXmlFile(document, dir.File("a.xml"), {1u << 20, 32}).Ok());
}

} // namespace
