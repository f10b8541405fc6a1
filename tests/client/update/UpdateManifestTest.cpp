/*
 * Checks how manifest text becomes file entries, and which of those entries the client will act
 * on. Most loading tests go through LoadText, which feeds the parser from memory. The big sample
 * holds one File element for each case, and the test addresses them by position. The later tests
 * cover entry names, first as plain text and then against real directories with a symbolic link,
 * and the line breaks of the release note.
 */
#include "client/update/UpdateManifest.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The length is passed along with the pointer, so an empty text reaches the parser as zero bytes.
bool LoadText(UpdateManifest& manifest, const std::string& text, std::string* error = nullptr)
{
    return manifest.LoadBuffer(text.data(), text.size(), error);
}

// The order of the File elements matters, because ReadsEveryElement uses their indexes: 0 is
// complete, 1 is a removal, 2 has size zero, 3 has no name, 4 has a blank before its size, and 5
// has no operation, a bad size and a short hash. New cases belong at the end.
constexpr const char* kManifest = R"(<?xml version="1.0"?>
<Update>
  <General><ApplicationName>Varenta</ApplicationName><ApplicationVersion>3.12.6.7</ApplicationVersion></General>
  <UpdatePackage>
    <Note>First line\r\nSecond line</Note>
    <File name="Varenta" operation="patch" size="2048" sha256="ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789"/>
    <File name="old.dll" operation="remove" size="10"/>
    <File name="empty.dat" operation="add" size="0"/>
    <File operation="add" size="5"/>
    <File name="Refitter" operation="add" size=" 77"/>
    <File name="data/list.txt" size="x12" sha256="short"/>
  </UpdatePackage>
  <ConfigFile><Node action="add" level="1"><UPDATE/></Node><Node action="remove" level="2" parent="A" name="B"/></ConfigFile>
</Update>)";

TEST(UpdateManifest, ReadsEveryElement)
{
    UpdateManifest manifest;
    ASSERT_TRUE(LoadText(manifest, kManifest));
    EXPECT_EQ(manifest.ApplicationName(), "Varenta");
    EXPECT_EQ(manifest.ApplicationVersion(), "3.12.6.7");
    // In a raw string \r\n is four ordinary characters, and the manifest hands them on as they
    // are; ReleaseNoteText turns them into a line break.
    EXPECT_EQ(manifest.Note(), "First line\\r\\nSecond line");
    EXPECT_EQ(manifest.ConfigNodes().size(), 2u);

    const std::vector<UpdateFileEntry> files = manifest.Files();
    ASSERT_EQ(files.size(), 6u);
    // The sample writes the hash in capitals and it is read back in small letters, the form a
    // computed hex digest has in these tests.
    EXPECT_EQ(files[0].sha256, "abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789");
    EXPECT_TRUE(files[0].hasSha256);
    // A missing hash leaves hasSha256 false, while the malformed one of entry 5 sets it and leaves
    // the text empty, so the two can be told apart.
    EXPECT_FALSE(files[1].hasSha256);
    EXPECT_EQ(files[4].size, 77);
    EXPECT_EQ(files[5].size, 0);            // not a number
    EXPECT_TRUE(files[5].hasSha256);        // given, and malformed: never right
    EXPECT_TRUE(files[5].sha256.empty());

    // Which entries the download and the size check take.
    const bool download[] = {true, false, false, false, true, false};
    // Entry 4 is downloaded but left out here because its name is the one passed to
    // TakenBySizeCheck. Entries 1, 2, 3 and 5 fail both tests: a removal, a zero size, no name,
    // and a size that read as 0.
    const bool sizeCheck[] = {true, false, false, false, false, false};
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].TakenByDownload(), download[i]) << i;
        EXPECT_EQ(files[i].TakenBySizeCheck("Refitter"), sizeCheck[i]) << i;
    }
}

TEST(UpdateManifest, MissingElementsReadEmpty)
{
    UpdateManifest manifest;
    // The root element's name is not checked, and an absent element reads as empty instead of
    // failing the load.
    ASSERT_TRUE(LoadText(manifest, "<anything><General/></anything>"));
    EXPECT_EQ(manifest.ApplicationVersion(), "");
    EXPECT_EQ(manifest.Note(), "");
    EXPECT_TRUE(manifest.Files().empty());
    EXPECT_TRUE(manifest.ConfigNodes().empty());
}

TEST(UpdateManifest, RefusesWhatDoesNotLoad)
{
    std::string deep;
    // Forty nested elements with matching end tags are well-formed, so it is their depth that gets
    // them refused.
    for (int i = 0; i < 40; ++i)
        deep += "<a>";
    for (int i = 0; i < 40; ++i)
        deep += "</a>";
    for (const std::string& text : {std::string("<Update><General>"), std::string(""), std::string("just text"), deep}) {
        UpdateManifest manifest;
        std::string error;
        EXPECT_FALSE(LoadText(manifest, text, &error)) << text;
        // A failed load leaves the object unloaded and without entries, and gives a reason in the
        // error text.
        EXPECT_FALSE(manifest.IsLoaded());
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(manifest.Files().empty());
    }
}

TEST(UpdateManifest, EntryNameRules)
{
    // A name is split at "/", and no part may be empty, "." or ".."; "..x" passes because only the
    // whole part counts. Backslashes and control characters are refused too. The name with a zero
    // byte needs its explicit length of 3, or the string would end after "a".
    struct Case
    {
        std::string name;
        bool safe;
    } cases[] = {
        {"Varenta", true}, {"data/list.txt", true}, {"a.b.c", true}, {"..x", true},
        {"../x", false}, {"/x", false}, {"a/../b", false}, {"./a", false}, {"a//b", false},
        {"a/", false}, {"a\\b", false}, {"..", false}, {".", false}, {"", false},
        {std::string("a\0b", 3), false}, {"a\nb", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSafeEntryName(c.name), c.safe) << c.name;
}

TEST(UpdateManifest, NamesMustStayInsideTheProgramDirectory)
{
    TempProgramDir dir;
    TempProgramDir outside;
    std::filesystem::create_directory(dir.File("data"));
    // The name "escape/x" is harmless as text, but the link leads out of the directory, so only a
    // look at the file system can refuse it.
    std::filesystem::create_directory_symlink(outside.Path(), dir.File("escape"));

    const auto entries = [](std::initializer_list<const char*> names) {
        std::vector<UpdateFileEntry> files;
        for (const char* name : names)
            files.push_back({name, "add", 1, {}, false});
        return files;
    };
    // No value means that no entry was refused; "newdir" does not exist yet, and a missing
    // directory is no reason to refuse.
    EXPECT_EQ(FindUnsafeEntry(entries({"Varenta", "data/new.txt", "newdir/a.txt"}), dir.Path()), std::nullopt);
    EXPECT_EQ(FindUnsafeEntry(entries({"Varenta", "../x"}), dir.Path()), "../x");
    EXPECT_EQ(FindUnsafeEntry(entries({"/x", "Varenta"}), dir.Path()), "/x");
    EXPECT_EQ(FindUnsafeEntry(entries({"escape/x"}), dir.Path()), "escape/x");
    EXPECT_EQ(FindUnsafeEntry(entries({""}), dir.Path()), std::nullopt); // nameless: never taken
}

TEST(UpdateManifest, ReleaseNoteLineBreaks)
{
    // Only the full sequence \r\n is turned into a line break; a lone \r or \n stays as written.
    EXPECT_EQ(ReleaseNoteText("One\\r\\nTwo\\r\\n"), "One\r\nTwo\r\n");
    EXPECT_EQ(ReleaseNoteText("One paragraph only"), "One paragraph only");
    EXPECT_EQ(ReleaseNoteText("half \\r and \\n"), "half \\r and \\n");
}

} // namespace
