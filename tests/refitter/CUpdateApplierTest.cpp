/*
 * Runs the updater against temporary program directories and checks what it leaves on disk, which
 * program it would start and which reason it gives. The small builders at the top make manifest
 * text and stage files, and a table of cases feeds them through one parameterized test; the tests
 * after it cover reasons, pipes, file modes, repeated runs and links. In these tests launching,
 * and where needed renaming, is replaced by functions that must be set before Run. The log is then
 * tested on its own, and at the end the real program is copied into a directory and started as a
 * process.
 */
#include "refitter/CUpdateApplier.h"
#include "refitter/RefitterLog.h"
#include "tests/support/SharedFolderUser.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr const char* kClient = "Client";

// Gives the digest as 64 lower-case hex digits, the form the manifest entries carry in their
// sha256 attribute.
std::string Sha256(const std::string& bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

// An empty sha leaves the sha256 attribute out altogether, which is how the table makes an entry
// without a digest. Name and operation go in unescaped, so they must not hold quotes, ampersands
// or angle brackets.
std::string FileEntry(const std::string& name, const std::string& operation, size_t size, const std::string& sha = {})
{
    // The size attribute is written even when it is 0. A case that needs no size, or one that is
    // not a number, has to spell out its File element by hand.
    std::string entry = "<File name=\"" + name + "\" operation=\"" + operation + "\" size=\"" + std::to_string(size) + "\"";
    if (!sha.empty())
        entry += " sha256=\"" + sha + "\"";
    return entry + "/>";
}

// The entries are pasted in as they are: normally one Package, or an empty string for a manifest
// that is well formed but has no UpdatePackage element. Another application name is passed only to
// test how a bad one is handled.
std::string Manifest(const std::string& entries, const std::string& application = kClient)
{
    return "<?xml version=\"1.0\"?>\n<UpdateInfo><General><ApplicationName>" + application
           + "</ApplicationName><ApplicationVersion>4.0.1.0</ApplicationVersion></General>" + entries
           + "</UpdateInfo>";
}

std::string Package(const std::string& files) { return "<UpdatePackage>" + files + "</UpdatePackage>"; }

// The program directory as the client leaves it for the updater: the old client, the
// files of `before` and the manifest.
void Stage(const TempProgramDir& dir, const std::map<std::string, std::string>& before, const std::string& manifest)
{
    // Written before the files of `before`, so a case that listed the client itself would replace
    // these bytes.
    dir.WriteFile(kClient, "old client");
    for (const auto& [name, bytes] : before)
        dir.WriteFile(name, bytes);
    dir.WriteFile("UpdateInfo.xml", manifest);
}

// Renames as the system does, except a rename of `failing`, which fails.
CUpdateApplier::RenameFunction RenameFailingFrom(const QString& failing)
{
    // The path is captured by value because the returned function is called later, from Run, when
    // the caller's temporary QString is gone. The comparison comes first, so the failing rename
    // never reaches the disk. It is an exact text match: the path must be spelled just as the
    // applier spells it, or the rename simply goes through.
    return [failing](const QString& from, const QString& to) {
        return from != failing && std::rename(from.toLocal8Bit().constData(), to.toLocal8Bit().constData()) == 0;
    };
}

// One row of the table: the directory before the run, the manifest, and what must be true
// afterwards.
struct ApplyCase
{
    const char* title;
    // Names are relative to the program directory and may hold folders. A staged file has the
    // suffix tmp straight after its full name, as in data.txttmp for data.txt.
    std::map<std::string, std::string> before; // besides the client "old client"
    std::string manifest;
    // Only the names listed here are checked, so a file the run leaves behind goes unnoticed
    // unless the row names it with nullopt.
    std::map<std::string, std::optional<std::string>> after; // nullopt: no such file
    // In the rows below this is the opposite of manifestLeft: when the manifest gives no usable
    // application name there is no program to start and the manifest stays; otherwise it is gone
    // and the client starts, even after a refused update.
    bool launched;
    bool manifestLeft;
    // Relative like the names above; empty means the applier keeps its own rename.
    std::string failRenameFrom; // a rename of this file fails
};

// GoogleTest finds this by argument-dependent lookup and prints the title when a row fails, so it
// has to stay in the namespace of ApplyCase.
void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.title; }

// The refusal rows are built so that only one thing is wrong. For the size mismatch, "NEW1" has 4
// bytes and its entry says 5, while new.txt in the same manifest matches with 3 and must still not
// be installed. For the hash mismatch the size 4 is right and only the digest, taken from "NEW2",
// differs. In the rename row the failing file is the third entry, so the two entries before it
// have to be undone as well.
std::vector<ApplyCase> ApplyCases()
{
    // 9 is the length of "new-build", the updater already in place in the row that uses this
    // entry. It has no digest and nothing is staged for it, unlike the later rows with a
    // Refittertmp, which are checked like other files.
    const std::string updaterEntry = FileEntry("Refitter", "add", 9);
    // The order matters only for the test names, which come from a row's index: a row put in the
    // middle renumbers the ones after it.
    return {
        {"add new: no backup",
         {{"new.txttmp", "NEW"}},
         Manifest(Package(FileEntry("new.txt", "add", 3, Sha256("NEW")))),
         {{"new.txt", "NEW"}, {"new.txttmp", std::nullopt}, {"new.txtbackup", std::nullopt}},
         true,
         false,
         {}},
        {"patch: no backup is left once the install is whole",
         {{"data.txt", "OLD"}, {"data.txttmp", "NEW1"}, {"data.txtbackup", "PREVIOUS"}},
         Manifest(Package(FileEntry("data.txt", "patch", 4, Sha256("NEW1")))),
         {{"data.txt", "NEW1"}, {"data.txttmp", std::nullopt}, {"data.txtbackup", std::nullopt}},
         true,
         false,
         {}},
        {"add over an existing file patches it",
         {{"sub/data.txt", "OLD"}, {"sub/data.txttmp", "NEW1"}},
         Manifest(Package(FileEntry("sub/data.txt", "add", 4, Sha256("NEW1")))),
         {{"sub/data.txt", "NEW1"}, {"sub/data.txtbackup", std::nullopt}},
         true,
         false,
         {}},
        {"remove: the file and its backup go",
         {{"gone.txt", "X"}},
         Manifest(Package(FileEntry("gone.txt", "remove", 0) + FileEntry("absent.txt", "remove", 0))),
         {{"gone.txt", std::nullopt}, {"gone.txtbackup", std::nullopt}},
         true,
         false,
         {}},
        {"unknown operation: untouched",
         {{"keep.txt", "K"}, {"keep.txttmp", "K2"}},
         Manifest(Package(FileEntry("keep.txt", "rename", 2))),
         {{"keep.txt", "K"}, {"keep.txttmp", "K2"}},
         true,
         false,
         {}},
        {"patch with nothing staged keeps the file and its old backup",
         {{"data.txt", "OLD"}, {"data.txtbackup", "PREVIOUS"}},
         Manifest(Package(FileEntry("data.txt", "patch", 0))),
         {{"data.txt", "OLD"}, {"data.txtbackup", "PREVIOUS"}},
         true,
         false,
         {}},
        {"the updater's own entry is left alone",
         {{"Refitter", "new-build"}},
         Manifest(Package(updaterEntry)),
         {{"Refitter", "new-build"}, {"Refitterbackup", std::nullopt}},
         true,
         false,
         {}},
        {"no package: nothing to do, the client starts",
         {{"data.txt", "OLD"}},
         Manifest(""),
         {{"data.txt", "OLD"}},
         true,
         false,
         {}},
        {"size mismatch replaces nothing and deletes the staged files",
         {{"new.txttmp", "NEW"}, {"data.txt", "OLD"}, {"data.txttmp", "NEW1"}},
         Manifest(Package(FileEntry("new.txt", "add", 3, Sha256("NEW")) + FileEntry("data.txt", "patch", 5, Sha256("NEW1")))),
         {{"new.txt", std::nullopt}, {"new.txttmp", std::nullopt}, {"data.txt", "OLD"}, {"data.txttmp", std::nullopt},
          {"new.txtverified", std::nullopt}},
         true,
         false,
         {}},
        {"hash mismatch replaces nothing",
         {{"data.txt", "OLD"}, {"data.txttmp", "NEW1"}},
         Manifest(Package(FileEntry("data.txt", "patch", 4, Sha256("NEW2")))),
         {{"data.txt", "OLD"}, {"data.txttmp", std::nullopt}, {"data.txtbackup", std::nullopt}},
         true,
         false,
         {}},
        {"malformed hash: refused and its staged file deleted",
         {{"data.txt", "OLD"}, {"data.txttmp", "NEW1"}},
         Manifest(Package(FileEntry("data.txt", "patch", 4, "abc"))),
         {{"data.txt", "OLD"}, {"data.txttmp", std::nullopt}},
         true,
         false,
         {}},
        {"a folder staged in place of a file is refused",
         {{"data.txt", "OLD"}, {"data.txttmp/inner", "x"}},
         Manifest(Package(FileEntry("data.txt", "patch", 4, Sha256("x")))),
         {{"data.txt", "OLD"}},
         true,
         false,
         {}},
        {"a staged file whose entry has no size is refused and deleted",
         {{"data.txt", "OLD"}, {"data.txttmp", "BAD!"}, {"new.txttmp", "NEW"}},
         Manifest(Package(FileEntry("new.txt", "add", 3, Sha256("NEW")) + "<File name=\"data.txt\" operation=\"patch\" "
                          "sha256=\"" + Sha256("BAD!") + "\"/>")),
         {{"data.txt", "OLD"}, {"data.txttmp", std::nullopt}, {"new.txt", std::nullopt}, {"new.txtverified", std::nullopt}},
         true,
         false,
         {}},
        {"a staged file whose entry has size 0 is refused and deleted",
         {{"data.txt", "OLD"}, {"data.txttmp", "BAD!"}},
         Manifest(Package(FileEntry("data.txt", "add", 0, Sha256("BAD!")))),
         {{"data.txt", "OLD"}, {"data.txttmp", std::nullopt}, {"data.txtbackup", std::nullopt}},
         true,
         false,
         {}},
        {"a staged file whose entry's size is not a number is refused and deleted",
         {{"data.txt", "OLD"}, {"data.txttmp", "BAD!"}},
         Manifest(Package("<File name=\"data.txt\" operation=\"patch\" size=\"four\" sha256=\"" + Sha256("BAD!")
                          + "\"/>")),
         {{"data.txt", "OLD"}, {"data.txttmp", std::nullopt}},
         true,
         false,
         {}},
        {"a staged file whose entry has no digest is refused and deleted",
         {{"data.txt", "OLD"}, {"data.txttmp", "NEW1"}},
         Manifest(Package(FileEntry("data.txt", "patch", 4))),
         {{"data.txt", "OLD"}, {"data.txttmp", std::nullopt}},
         true,
         false,
         {}},
        {"a staged copy of the updater itself is checked too",
         {{"Refitter", "old-updater"}, {"Refittertmp", "evil"}},
         Manifest(Package(FileEntry("Refitter", "add", 4, Sha256("good")))),
         {{"Refitter", "old-updater"}, {"Refitterbackup", std::nullopt}, {"Refittertmp", std::nullopt}},
         true,
         false,
         {}},
        {"a right staged copy of the updater is installed",
         {{"Refitter", "old-updater"}, {"Refittertmp", "good"}},
         Manifest(Package(FileEntry("Refitter", "add", 4, Sha256("good")))),
         {{"Refitter", "good"}, {"Refitterbackup", std::nullopt}, {"Refittertmp", std::nullopt}},
         true,
         false,
         {}},
        {"a file listed twice is refused",
         {{"data.txt", "OLD"}, {"data.txttmp", "NEW1"}},
         Manifest(Package(FileEntry("data.txt", "patch", 4, Sha256("NEW1")) + FileEntry("data.txt", "remove", 0))),
         {{"data.txt", "OLD"}, {"data.txtverified", std::nullopt}},
         true,
         false,
         {}},
        {"unparsable manifest touches nothing and stays",
         {{"data.txt", "OLD"}, {"data.txttmp", "NEW1"}},
         "<UpdateInfo><General>",
         {{"data.txt", "OLD"}, {"data.txttmp", "NEW1"}},
         false,
         true,
         {}},
        {"no application name: nothing touched",
         {{"data.txttmp", "NEW1"}},
         "<UpdateInfo><General/>" + Package(FileEntry("data.txt", "add", 4)) + "</UpdateInfo>",
         {{"data.txt", std::nullopt}, {"data.txttmp", "NEW1"}},
         false,
         true,
         {}},
        {"an application name with a slash is refused",
         {{"data.txttmp", "NEW1"}},
         Manifest(Package(FileEntry("data.txt", "add", 4)), "../Client"),
         {{"data.txt", std::nullopt}, {"data.txttmp", "NEW1"}},
         false,
         true,
         {}},
        {"\"../x\" refused before any file",
         {{"new.txttmp", "NEW"}},
         Manifest(Package(FileEntry("new.txt", "add", 3, Sha256("NEW")) + FileEntry("../x", "remove", 0))),
         {{"new.txt", std::nullopt}, {"new.txttmp", std::nullopt}},
         true,
         false,
         {}},
        {"\"/x\" refused before any file",
         {{"new.txttmp", "NEW"}},
         Manifest(Package(FileEntry("new.txt", "add", 3, Sha256("NEW")) + FileEntry("/x", "add", 1))),
         {{"new.txt", std::nullopt}, {"new.txttmp", std::nullopt}},
         true,
         false,
         {}},
        {"a journal that cannot be written: nothing replaced and nothing staged left",
         {{"UpdateJournal.xml/inner", "a folder in the journal's place"}, {"data.txt", "OLD"}, {"data.txttmp", "NEW1"}},
         Manifest(Package(FileEntry("data.txt", "patch", 4, Sha256("NEW1")))),
         {{"data.txt", "OLD"}, {"data.txttmp", std::nullopt}, {"data.txtverified", std::nullopt}},
         true,
         false,
         {}},
        {"a rename failing half-way leaves every file as before and nothing staged",
         {{"new.txttmp", "NEW"}, {"gone.txt", "G"}, {"data.txt", "OLD"}, {"data.txttmp", "NEW1"}},
         Manifest(Package(FileEntry("new.txt", "add", 3, Sha256("NEW")) + FileEntry("gone.txt", "remove", 0)
                          + FileEntry("data.txt", "patch", 4, Sha256("NEW1")))),
         {{"new.txt", std::nullopt},
          {"new.txttmp", std::nullopt},
          {"gone.txt", "G"},
          {"gone.txtbackup", std::nullopt},
          {"data.txt", "OLD"},
          {"data.txttmp", std::nullopt},
          {"data.txtbackup", std::nullopt},
          {"data.txtverified", std::nullopt}},
         true,
         false,
         "data.txtverified"},
    };
}

class ApplyTable : public ::testing::TestWithParam<ApplyCase>
{
};

// Stages the row, runs the applier once with the launch and perhaps one rename replaced, then
// compares the directory and the recorded launches with the row.
TEST_P(ApplyTable, LeavesTheDirectoryAsExpected)
{
    const ApplyCase& c = GetParam();
    TempProgramDir dir;
    Stage(dir, c.before, c.manifest);

    // The second argument is the name the updater's own file has in the manifest rows, which is
    // what lets them test its entry.
    CUpdateApplier applier(QString::fromStdString(dir.Path()), QStringLiteral("Refitter"));
    std::vector<QString> launched;
    // Records the program and reports success, so no process is started and the number of launches
    // can be checked too.
    applier.SetLaunchFunction([&](const QString& program) {
        launched.push_back(program);
        return true;
    });
    // The row holds a relative name, while the rename function compares full paths, so the name is
    // completed with the directory first.
    if (!c.failRenameFrom.empty())
        applier.SetRenameFunction(RenameFailingFrom(QString::fromStdString(dir.File(c.failRenameFrom))));
    applier.Run();

    for (const auto& [name, bytes] : c.after) {
        if (bytes)
            EXPECT_EQ(dir.ReadFile(name), *bytes) << name;
        else
            EXPECT_FALSE(dir.Exists(name)) << name;
    }
    // No row has an entry for the client, so its bytes must survive each of them, including the
    // row whose application name points at ../Client.
    EXPECT_EQ(dir.ReadFile(kClient), "old client");
    EXPECT_EQ(dir.Exists("UpdateInfo.xml"), c.manifestLeft);
    if (c.launched) {
        // An ASSERT rather than an EXPECT, because front() on an empty vector is undefined
        // behaviour.
        ASSERT_EQ(launched.size(), 1u);
        EXPECT_EQ(launched.front(), QString::fromStdString(dir.File(kClient)));
    } else {
        EXPECT_TRUE(launched.empty());
    }
    // Holds for the rows that start nothing as well: a run that gives up on its manifest still
    // leaves a log.
    EXPECT_TRUE(dir.Exists(RefitterLog::FileName()));
}

INSTANTIATE_TEST_SUITE_P(Refitter, ApplyTable, ::testing::ValuesIn(ApplyCases()),
                         [](const ::testing::TestParamInfo<ApplyCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the titles with their spaces and quotes cannot be used;
                             // PrintTo shows them instead.
                             return "Case" + std::to_string(info.index);
                         });

// A refused or failed update is followed by a message in the program: the updater
// says what happened to the files and the first problem it met.
TEST(CUpdateApplier, ARefusedOrFailedUpdateSaysWhyForTheClient)
{
    struct Case
    {
        const char* title;
        std::map<std::string, std::string> before;
        std::string manifest;
        // Relative to the program directory; empty keeps the applier's own rename.
        std::string failRenameFrom;
        // Compared as the beginning of the message only, so a row can stop before a part that it
        // does not want to fix, as the digest row does after "SHA-256".
        std::string reason; // "" for none; "<dir>" stands for the program directory
    };
    const Case cases[] = {
        {"installed", {{"data.txttmp", "NEW1"}}, Manifest(Package(FileEntry("data.txt", "add", 4, Sha256("NEW1")))), {}, ""},
        {"a staged file that does not match",
         {{"data.txttmp", "NEW1"}},
         Manifest(Package(FileEntry("data.txt", "add", 4, Sha256("NEW2")))),
         {},
         "the staged files do not match the update's manifest, so nothing was replaced (<dir>data.txttmp: SHA-256"},
        {"a staged file missing",
         {},
         Manifest(Package(FileEntry("data.txt", "add", 4, Sha256("NEW1")))),
         {},
         "the staged files do not match the update's manifest, so nothing was replaced (the staged file "
         "<dir>data.txttmp is missing or not a plain file)"},
        {"a rename that fails",
         {{"data.txt", "OLD"}, {"data.txttmp", "NEW1"}},
         Manifest(Package(FileEntry("data.txt", "patch", 4, Sha256("NEW1")))),
         "data.txtverified",
         "the update failed, so every file is back as it was (<dir>data.txtverified could not be renamed to "
         "<dir>data.txt)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempProgramDir dir;
        Stage(dir, c.before, c.manifest);
        CUpdateApplier applier(QString::fromStdString(dir.Path()), QStringLiteral("Refitter"));
        applier.SetLaunchFunction([](const QString&) { return true; });
        if (!c.failRenameFrom.empty())
            applier.SetRenameFunction(RenameFailingFrom(QString::fromStdString(dir.File(c.failRenameFrom))));
        applier.Run();
        std::string reason = c.reason;
        // Searches from the start after each replacement until no placeholder is left; 5 is the
        // length of "<dir>". The rename row holds two of them. The rows put the file name straight
        // after the placeholder, so the text only becomes a path if dir.Path() ends in a slash.
        for (size_t at = reason.find("<dir>"); at != std::string::npos; at = reason.find("<dir>"))
            reason.replace(at, 5, dir.Path());
        const std::string told = applier.FailureReason().toStdString();
        // Handled apart because an empty expected text is a prefix of any message, and the
        // comparison below would then accept whatever was said.
        if (reason.empty())
            EXPECT_EQ(told, "");
        else
            EXPECT_EQ(told.substr(0, reason.size()), reason) << told;
    }
}

// A pipe in the place of the manifest or of the install journal never holds the
// updater: it is no plain file, and the program still starts (told why) or nothing is done.
TEST(CUpdateApplier, APipeAsManifestOrJournalDoesNotHoldTheUpdater)
{
    for (const char* name : {"UpdateInfo.xml", "UpdateJournal.xml"}) {
        SCOPED_TRACE(name);
        TempProgramDir dir;
        dir.WriteFile(kClient, "old client");
        // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
        // does here. An updater that opened it that way would hang this test instead of failing
        // it, so coming back from Run is already half of the check.
        ASSERT_EQ(::mkfifo(dir.File(name).c_str(), 0600), 0);
        CUpdateApplier applier(QString::fromStdString(dir.Path()), QStringLiteral("Refitter"));
        applier.SetLaunchFunction([](const QString&) { return true; });
        applier.Run();
        // The two are reported in different places: without a readable manifest the evidence is a
        // line in the log, while a journal that is not a plain file shows up in the failure
        // reason.
        if (std::string(name) == "UpdateInfo.xml")
            EXPECT_NE(dir.ReadFile(RefitterLog::FileName()).find("Could not open UpdateInfo File"), std::string::npos);
        else
            EXPECT_NE(applier.FailureReason().indexOf(QStringLiteral("not a plain file")), -1)
                << applier.FailureReason().toStdString();
    }
}

// Patches two files at once: tool.sh, whose mode is set by the test, and the client, whose mode is
// not.
TEST(CUpdateApplier, PatchKeepsTheModeAndTheProgramIsExecutable)
{
    TempProgramDir dir;
    dir.WriteFile(kClient, "old");
    dir.WriteFile("Clienttmp", "new");
    dir.WriteFile("tool.sh", "old");
    dir.WriteFile("tool.shtmp", "new");
    // Set on the installed file only, not on tool.shtmp, so the execute bit found after the run
    // must have been carried over from the old file.
    QFile::setPermissions(QString::fromStdString(dir.File("tool.sh")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    dir.WriteFile("UpdateInfo.xml", Manifest(Package(FileEntry(kClient, "patch", 3, Sha256("new"))
                                                     + FileEntry("tool.sh", "patch", 3, Sha256("new")))));
    CUpdateApplier applier(QString::fromStdString(dir.Path()), QStringLiteral("Refitter"));
    applier.SetLaunchFunction([](const QString&) { return true; });
    applier.Run();

    EXPECT_EQ(dir.ReadFile("tool.sh"), "new");
    // ReadOther is in the mask but not in the expected value, so the check also fails if the new
    // file became readable by others. Bits outside the mask, such as those of the group, are not
    // compared.
    EXPECT_EQ(QFile::permissions(QString::fromStdString(dir.File("tool.sh")))
                  & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(dir.ReadFile(kClient), "new");
    // The test gives the client no execute bit itself, so this checks that the run leaves the
    // program it is about to start executable.
    EXPECT_TRUE(QFile::permissions(QString::fromStdString(dir.File(kClient))) & QFile::ExeOwner);
}

TEST(CUpdateApplier, SecondRunFindsNoManifestAndDoesNothing)
{
    TempProgramDir dir;
    dir.WriteFile(kClient, "old");
    dir.WriteFile("new.txttmp", "NEW");
    dir.WriteFile("UpdateInfo.xml", Manifest(Package(FileEntry("new.txt", "add", 3, Sha256("NEW")))));
    int launches = 0;
    for (int run = 0; run < 2; ++run) {
        // A new applier for each run, so nothing is remembered in memory and the second run knows
        // about the first only through the directory.
        CUpdateApplier applier(QString::fromStdString(dir.Path()), QStringLiteral("Refitter"));
        // The comma operator counts the launch and then returns true.
        applier.SetLaunchFunction([&](const QString&) { return ++launches, true; });
        applier.Run();
    }
    // Without a manifest there is no application name, so the second run starts nothing and the
    // count stays at 1.
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(dir.ReadFile("new.txt"), "NEW");
}

TEST(CUpdateApplier, LinkOutOfTheProgramDirectoryIsRefused)
{
    TempProgramDir outside;
    TempProgramDir dir;
    dir.WriteFile(kClient, "old");
    // The entry below names out/victim.txt, which has no ".." and no leading slash, unlike the
    // refused names in the table. Only a look at the directory itself shows that it leads
    // elsewhere.
    std::filesystem::create_directory_symlink(outside.Path(), dir.File("out"));
    outside.WriteFile("victim.txt", "V");
    dir.WriteFile("UpdateInfo.xml", Manifest(Package(FileEntry("out/victim.txt", "remove", 0))));
    CUpdateApplier applier(QString::fromStdString(dir.Path()), QStringLiteral("Refitter"));
    applier.SetLaunchFunction([](const QString&) { return true; });
    applier.Run();
    EXPECT_EQ(outside.ReadFile("victim.txt"), "V");
}

// A folder of the program directory that is a link (even to another folder inside it)
// is neither written through nor made anew through: the update is refused before any
// file changes, and the reason names the link.
TEST(CUpdateApplier, AFolderOnTheWayThatIsALinkIsRefused)
{
    // Both operations are needed because the target differs: for add there is no sub/data.txt yet,
    // for patch there is one behind the link.
    for (const char* operation : {"add", "patch"}) {
        SCOPED_TRACE(operation);
        TempProgramDir dir;
        // The entry for data.txt comes first and is right in size and digest, so finding "OLD"
        // afterwards shows that the refusal came before the first replacement and not half-way.
        Stage(dir, {{"real/data.txttmp", "NEW1"}, {"data.txt", "OLD"}, {"data.txttmp", "NEW2"}},
              Manifest(Package(FileEntry("data.txt", "patch", 4, Sha256("NEW2"))
                               + FileEntry("sub/data.txt", operation, 4, Sha256("NEW1")))));
        // Has to be in place before the run, so that sub/data.txt exists through the link and the
        // patch has something it could overwrite.
        if (std::string(operation) == "patch")
            dir.WriteFile("real/data.txt", "THEIRS");
        // Through this link sub/data.txttmp is real/data.txttmp, with the right size and digest.
        // The link is thus the only reason left to refuse the entry.
        std::filesystem::create_directory_symlink(dir.File("real"), dir.File("sub"));
        CUpdateApplier applier(QString::fromStdString(dir.Path()), QStringLiteral("Refitter"));
        applier.SetLaunchFunction([](const QString&) { return true; });
        applier.Run();
        const std::string told = applier.FailureReason().toStdString();
        EXPECT_NE(told.find(dir.File("sub") + " is a link: it is not followed"), std::string::npos) << told;
        EXPECT_EQ(dir.ReadFile("data.txt"), "OLD");
        EXPECT_EQ(dir.Exists("real/data.txt") ? dir.ReadFile("real/data.txt") : "<none>",
                  std::string(operation) == "patch" ? "THEIRS" : "<none>");
        // The link must not have been replaced by a real folder either.
        EXPECT_TRUE(std::filesystem::is_symlink(dir.File("sub")));
    }
}

// The log is written into a plain file of the program directory only: a link put in
// its place is refused like the updater's other files, and a pipe never holds it.
TEST(RefitterLog, WritesOnlyIntoAPlainFile)
{
    TempProgramDir outside;
    outside.WriteFile("victim.txt", "V");
    const struct
    {
        const char* name;
        // Puts something at the log's path. It returns void because an ASSERT inside a lambda
        // needs that; a failed ASSERT leaves only the lambda, not the test.
        std::function<void(const std::string& path)> make;
        // Whether the line must be found at the log's path afterwards.
        bool written;
    } cases[] = {
        {"a plain file", [](const std::string& path) { std::ofstream(path) << "earlier\n"; }, true},
        {"a link to a file elsewhere",
         [&outside](const std::string& path) { std::filesystem::create_symlink(outside.File("victim.txt"), path); },
         false},
        {"a link to no file",
         [&outside](const std::string& path) { std::filesystem::create_symlink(outside.File("made.txt"), path); },
         false},
        {"a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramDir dir;
        // The log lies inside Log, so the folder must exist before make can put a file, link or
        // pipe at its path.
        std::filesystem::create_directory(dir.File("Log"));
        c.make(dir.File(RefitterLog::FileName()));
        RefitterLog log;
        log.SetProgramDirectory(QString::fromStdString(dir.Path()));
        log.Write(QStringLiteral("a line"));
        // Reading the pipe here could block the test itself. For that case it is enough that Write
        // came back.
        if (!std::filesystem::is_fifo(dir.File(RefitterLog::FileName()))) {
            EXPECT_EQ(dir.ReadFile(RefitterLog::FileName()).find("a line") != std::string::npos, c.written);
        }
        EXPECT_EQ(outside.ReadFile("victim.txt"), "V");
        // Opening a link to no file for writing with creation allowed would create its target, so
        // the absence of made.txt shows that the link was not followed.
        EXPECT_FALSE(outside.Exists("made.txt"));
    }
}

// A Log that is not a plain folder is never written through, and the log says why it
// could not write; a plain folder is written and says nothing.
TEST(RefitterLog, WritesOnlyIntoAPlainLogFolderAndSaysWhyNot)
{
    TempProgramDir outside;
    const struct
    {
        const char* name;
        std::function<void(const TempProgramDir& dir)> make;
        // The text expected in brackets after the log's path, not the whole of what Problem()
        // returns.
        const char* problem; // empty: written
    } cases[] = {
        {"no Log yet", [](const TempProgramDir&) {}, ""},
        {"a link to a folder elsewhere",
         [&outside](const TempProgramDir& dir) { std::filesystem::create_directory_symlink(outside.Path(), dir.File("Log")); },
         "Log is not a plain folder"},
        {"a file", [](const TempProgramDir& dir) { dir.WriteFile("Log", "x"); }, "Log is not a plain folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramDir dir;
        c.make(dir);
        RefitterLog log;
        log.SetProgramDirectory(QString::fromStdString(dir.Path()));
        log.Write(QStringLiteral("a line"));
        // A second write shows that the problem is still reported once, in the same words, and
        // that a log which works goes on taking lines.
        log.Write(QStringLiteral("another line"));
        // The link makes Log the outside directory itself, so a log written through it would lie
        // directly in there under this name.
        EXPECT_FALSE(outside.Exists("Refitter.log"));
        if (*c.problem) {
            EXPECT_EQ(log.Problem().toStdString(), dir.File(RefitterLog::FileName()) + " (" + c.problem + ")");
        } else {
            EXPECT_TRUE(log.Problem().isEmpty()) << log.Problem().toStdString();
            EXPECT_NE(dir.ReadFile(RefitterLog::FileName()).find("another line"), std::string::npos);
        }
    }
}

// In a desk's shared folder every user's updater appends to the one log: it is made
// with the folder's group and that group may write it, whatever the umask of the first
// updater, and a log an earlier run made private is opened up by its owner.
TEST(RefitterLog, EveryUserOfASharedFolderAppends)
{
    // 002 lets new files keep group write, 022 takes it away (0666 becomes 0644) and 077 takes
    // away all access for the group (0666 becomes 0600). For the last two the log has to widen the
    // mode itself.
    for (const mode_t mask : {mode_t(002), mode_t(022), mode_t(077)}) {
        // Printed in decimal, so a failure under 022 is traced as 18 and one under 077 as 63.
        SCOPED_TRACE(std::to_string(mask));
        TempProgramDir dir;
        // When the test cannot act as another user or share the folder, only the mode bits of the
        // log are checked further down.
        const bool shared = shared_folder::CanPlayAnotherUser() && shared_folder::Share(dir.Path());
        if (!shared) {
            // The leading 2 is the set-group-ID bit: on Linux new files in such a folder take the
            // folder's group instead of that of the process.
            ASSERT_EQ(::chmod(dir.Path().c_str(), 02775), 0);
        }
        {
            // Lives only until the end of this block, so the object is gone before the checks and
            // the second user's run.
            const shared_folder::Umask umask(mask);
            if (mask == 077) { // an earlier run's private log
                std::filesystem::create_directory(dir.File("Log"));
                // Under this umask the new folder has no group access. It is opened again
                // explicitly, so that the log file is the only private thing left for the updater
                // to open up.
                ASSERT_EQ(::chmod(dir.File("Log").c_str(), 02775), 0);
                dir.WriteFile(RefitterLog::FileName(), "");
            }
            RefitterLog log;
            log.SetProgramDirectory(QString::fromStdString(dir.Path()));
            log.Write(QStringLiteral("first user"));
            EXPECT_TRUE(log.Problem().isEmpty()) << log.Problem().toStdString();
        }
        struct stat info{};
        ASSERT_EQ(::stat(dir.File(RefitterLog::FileName()).c_str(), &info), 0);
        EXPECT_NE(info.st_mode & S_IWGRP, 0u) << std::oct << info.st_mode;
        EXPECT_NE(info.st_mode & S_IRGRP, 0u) << std::oct << info.st_mode;
        // The group and the second user's line can be checked only when the folder is really
        // shared with another user.
        if (!shared)
            continue;
        EXPECT_EQ(info.st_gid, shared_folder::kGroup);
        // The result comes back as a number: 0 when the second user's log reports no problem, 1
        // otherwise.
        EXPECT_EQ(shared_folder::RunAsOtherUser([&] {
                      RefitterLog log;
                      log.SetProgramDirectory(QString::fromStdString(dir.Path()));
                      log.Write(QStringLiteral("second user"));
                      return log.Problem().isEmpty() ? 0 : 1;
                  }),
                  0);
        // Both lines must be there: the second user has to append, not start the log anew.
        const std::string text = dir.ReadFile(RefitterLog::FileName());
        EXPECT_NE(text.find("first user"), std::string::npos);
        EXPECT_NE(text.find("second user"), std::string::npos);
    }
}

// The real program tells the client it starts when it could not write its log.
TEST(RefitterProgram, TellsTheClientWhenItsLogCannotBeWritten)
{
    TempProgramDir dir;
    const QString updater = QString::fromStdString(dir.File("Refitter"));
    // The program is started from the copy, with no argument and no working directory set, so it
    // has to find its program directory by itself.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VARENTA_REFITTER_PROGRAM), updater));
    // Writes the value of the environment variable into a file next to the stub, the only trace
    // the test has of what the client was told.
    const std::string stub = "#!/bin/sh\necho \"$VARENTA_UPDATE_LOG_NOT_WRITTEN\" > \"$(dirname \"$0\")/marker\"\n";
    dir.WriteFile(kClient, stub);
    // The updater starts the stub as a program, so the script needs its execute bit.
    QFile::setPermissions(QString::fromStdString(dir.File(kClient)),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A plain file under this name keeps the log's folder from being made, so the log cannot be
    // written.
    dir.WriteFile("Log", "a file in the Log folder's place");
    dir.WriteFile("new.txttmp", "NEW");
    dir.WriteFile("UpdateInfo.xml", Manifest(Package(FileEntry("new.txt", "add", 3, Sha256("NEW")))));

    QProcess process;
    process.start(updater, {});
    ASSERT_TRUE(process.waitForFinished(60000));
    // The client may still be running when the updater has ended, so the marker is polled. The
    // shell creates it empty before echo writes; since echo ends with a newline even for an unset
    // variable, a marker with bytes in it means the stub has spoken.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dir.ReadFile("marker").empty(); }, 60000));
    // The same path and bracketed reason that RefitterLog::Problem() gives, plus the newline from
    // echo.
    EXPECT_EQ(dir.ReadFile("marker"), dir.File(RefitterLog::FileName()) + " (Log is not a plain folder)\n");
    // A log that cannot be written does not stop the update.
    EXPECT_EQ(dir.ReadFile("new.txt"), "NEW");
    EXPECT_EQ(dir.ReadFile("Log"), "a file in the Log folder's place");
}

// The real program, copied into a program directory, swaps the files in and starts
// the client stub, which writes a marker.
TEST(RefitterProgram, AppliesAndStartsTheClient)
{
    TempProgramDir dir;
    const QString updater = QString::fromStdString(dir.File("Refitter"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VARENTA_REFITTER_PROGRAM), updater));
    // $# is the number of arguments, so the marker also shows that the client is started without
    // any.
    const std::string stub = "#!/bin/sh\necho \"started $#\" > \"$(dirname \"$0\")/marker\"\n";
    dir.WriteFile("Clienttmp", stub);
    // The old client exits without writing a marker, so a marker proves that the new one was
    // installed before the start.
    dir.WriteFile(kClient, "#!/bin/sh\nexit 0\n");
    // Only the old client is made executable by the test; the staged one has to be runnable after
    // the swap for the marker to appear.
    QFile::setPermissions(QString::fromStdString(dir.File(kClient)),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    dir.WriteFile("UpdateInfo.xml", Manifest(Package(FileEntry(kClient, "patch", stub.size(), Sha256(stub)))));

    QProcess process;
    process.start(updater, {});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    // Waits for the full text rather than for the file, because the shell creates the marker
    // before it writes into it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dir.ReadFile("marker") == "started 0\n"; }, 60000));
    EXPECT_EQ(dir.ReadFile(kClient), stub);
    EXPECT_FALSE(dir.Exists("UpdateInfo.xml"));
    EXPECT_NE(dir.ReadFile(RefitterLog::FileName()).find("The update is in place."), std::string::npos);
}

} // namespace
