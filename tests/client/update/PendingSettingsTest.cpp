#include "client/update/PendingSettings.h"

#include "client/update/UpdateBackup.h"
#include "core/DBHelper.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace {

// The settings root's sections as written without formatting.
std::string Sections(const std::string& xml)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml.c_str()));
    std::ostringstream text;
    for (const pugi::xml_node section : document.document_element().children())
        section.print(text, "", pugi::format_raw);
    return text.str();
}

// What another program of the folder saves between the install and the roll back.
using Change = std::function<void(pugi::xml_node settings)>;

struct UndoCase
{
    const char* title;
    const char* before;  // the settings' sections before the install
    const char* patches; // the manifest's Node elements
    Change change;       // another program's save after the install, or none
    const char* after;   // the settings' sections after the roll back
};

void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.title; }

Change Set(const char* section, const char* key, const char* value)
{
    return [=](pugi::xml_node settings) { settings.child(section).child(key).text() = value; };
}

class RollBackOfSettings : public ::testing::TestWithParam<UndoCase>
{
};

// An install's patches reach the settings at the first start, a start cut short applies
// them again to the same end, and the roll back reverses them on the settings as they
// are then: what another program saved since stays.
TEST_P(RollBackOfSettings, ReversesOnlyWhatTheUpdateChanged)
{
    const UndoCase& c = GetParam();
    TempProgramDir dir;
    dir.WriteFile("QelConfig.xml", std::string("<QelConfig>") + c.before + "</QelConfig>\n");
    dir.WriteFile("Client", "the program");
    ASSERT_TRUE(UpdateBackup(dir.Path()).Keep("Client", {}, "4.0.0.0"));
    pugi::xml_document manifest;
    ASSERT_TRUE(manifest.load_string((std::string("<ConfigFile>") + c.patches + "</ConfigFile>").c_str()));
    std::vector<pugi::xml_node> nodes;
    for (const pugi::xml_node node : manifest.child("ConfigFile").children("Node"))
        nodes.push_back(node);
    const std::string install = pending_settings::InstallText("4.0.1.0", nodes);

    dir.WriteFile("SettingsPatches.xml", install);
    EXPECT_EQ(pending_settings::Apply(dir.Path()), "");
    EXPECT_FALSE(dir.Exists("SettingsPatches.xml"));
    const std::string patched = dir.ReadFile("QelConfig.xml");
    EXPECT_NE(Sections(patched), Sections(std::string("<QelConfig>") + c.before + "</QelConfig>"));
    // A start killed before it removed the file applies it again: nothing more changes.
    dir.WriteFile("SettingsPatches.xml", install);
    EXPECT_EQ(pending_settings::Apply(dir.Path()), "");
    EXPECT_EQ(dir.ReadFile("QelConfig.xml"), patched);

    if (c.change) {
        pugi::xml_document other;
        ASSERT_TRUE(other.load_file(dir.File("QelConfig.xml").c_str()));
        c.change(other.document_element());
        ASSERT_TRUE(other.save_file(dir.File("QelConfig.xml").c_str()));
    }
    pugi::xml_document undo;
    UpdateBackup(dir.Path()).ReadSettingsUndo(undo);
    dir.WriteFile("SettingsPatches.xml", pending_settings::RollBackText("4.0.0.0", undo.document_element()));
    EXPECT_EQ(pending_settings::Apply(dir.Path()), "");

    EXPECT_EQ(Sections(dir.ReadFile("QelConfig.xml")), Sections(std::string("<QelConfig>") + c.after + "</QelConfig>"));
    EXPECT_FALSE(dir.Exists("SettingsPatches.xml"));
    // The program file is the kept one again: the backup has done its work.
    EXPECT_FALSE(dir.Exists("QuillanBackup"));
}

const char* const kZone = "<ZONE><z>1</z><y>2</y></ZONE>";

INSTANTIATE_TEST_SUITE_P(
    Update, RollBackOfSettings,
    ::testing::Values(
        UndoCase{"a changed key gets its old value", kZone,
                 "<Node action=\"add\" level=\"2\" parent=\"ZONE\"><z>9</z></Node>", nullptr, kZone},
        UndoCase{"a key a user changed since keeps the user's value", kZone,
                 "<Node action=\"add\" level=\"2\" parent=\"ZONE\"><z>9</z></Node>", Set("ZONE", "z", "5"),
                 "<ZONE><z>5</z><y>2</y></ZONE>"},
        UndoCase{"another program's change of another key stays", kZone,
                 "<Node action=\"add\" level=\"2\" parent=\"ZONE\"><z>9</z></Node>", Set("ZONE", "y", "7"),
                 "<ZONE><z>1</z><y>7</y></ZONE>"},
        UndoCase{"an added section goes, with what a user set in it", kZone,
                 "<Node action=\"add\" level=\"1\"><NEW><k>1</k></NEW></Node>", Set("NEW", "k", "2"), kZone},
        UndoCase{"an added key goes", kZone, "<Node action=\"add\" level=\"2\" parent=\"ZONE\"><x>3</x></Node>",
                 nullptr, kZone},
        UndoCase{"removed keys come back", "<ZONE><z>1</z><y>2</y><y>3</y></ZONE>",
                 "<Node action=\"remove\" level=\"2\" parent=\"ZONE\" name=\"y\"/>", nullptr,
                 "<ZONE><z>1</z><y>2</y><y>3</y></ZONE>"},
        UndoCase{"a cleared section gets its keys back", kZone,
                 "<Node action=\"remove\" level=\"1\" name=\"ZONE\"/>", nullptr, kZone},
        UndoCase{"a section replaced whole gets its keys and attributes back",
                 "<IDConfig Date=\"d\" BasketOrderID=\"4\"/><ZONE><z>1</z></ZONE>",
                 "<Node action=\"add\" level=\"1\"><IDConfig Date=\"x\"><n>1</n></IDConfig></Node>"
                 "<Node action=\"add\" level=\"1\"><ZONE><z>2</z><w>3</w></ZONE></Node>",
                 nullptr, "<IDConfig Date=\"d\" BasketOrderID=\"4\"/><ZONE><z>1</z></ZONE>"}),
    [](const ::testing::TestParamInfo<UndoCase>& info) { return "Case" + std::to_string(info.index); });

// A catch-up installs over an update without a new backup: one roll back reverses both.
TEST(RollBackOfSettings, TwoInstallsOverOneBackupAreReversedTogether)
{
    TempProgramDir dir;
    dir.WriteFile("QelConfig.xml", std::string("<QelConfig>") + kZone + "</QelConfig>\n");
    dir.WriteFile("Client", "the program");
    ASSERT_TRUE(UpdateBackup(dir.Path()).Keep("Client", {}));
    for (const char* patches : {"<Node action=\"add\" level=\"2\" parent=\"ZONE\"><z>9</z></Node>"
                                "<Node action=\"add\" level=\"1\"><NEW><k>1</k></NEW></Node>",
                                "<Node action=\"add\" level=\"2\" parent=\"ZONE\"><z>10</z><y>3</y></Node>"
                                "<Node action=\"add\" level=\"2\" parent=\"NEW\"><m>2</m></Node>"}) {
        pugi::xml_document manifest;
        ASSERT_TRUE(manifest.load_string(patches));
        std::vector<pugi::xml_node> nodes(manifest.children().begin(), manifest.children().end());
        dir.WriteFile("SettingsPatches.xml", pending_settings::InstallText("4.0.1.0", nodes));
        EXPECT_EQ(pending_settings::Apply(dir.Path()), "");
    }
    EXPECT_EQ(Sections(dir.ReadFile("QelConfig.xml")), "<ZONE><z>10</z><y>3</y></ZONE><NEW><k>1</k><m>2</m></NEW>");
    pugi::xml_document undo;
    UpdateBackup(dir.Path()).ReadSettingsUndo(undo);
    dir.WriteFile("SettingsPatches.xml", pending_settings::RollBackText("4.0.0.0", undo.document_element()));
    EXPECT_EQ(pending_settings::Apply(dir.Path()), "");
    EXPECT_EQ(Sections(dir.ReadFile("QelConfig.xml")), Sections(std::string("<QelConfig>") + kZone + "</QelConfig>"));
}

// A file that does not read is said, named, and removed; the settings stay as they are.
TEST(RollBackOfSettings, AnUnreadableFileIsToldAndRemoved)
{
    TempProgramDir dir;
    dir.WriteFile("QelConfig.xml", std::string("<QelConfig>") + kZone + "</QelConfig>\n");
    const std::string settings = dir.ReadFile("QelConfig.xml");
    dir.WriteFile("SettingsPatches.xml", "<SettingsPatches version=\"4");
    const std::string told = pending_settings::Apply(dir.Path());
    EXPECT_EQ(told.rfind("The settings changes in " + dir.File("SettingsPatches.xml") + " cannot be read (", 0), 0u)
        << told;
    EXPECT_NE(told.find("): they are not applied, and the file is removed."), std::string::npos) << told;
    EXPECT_FALSE(dir.Exists("SettingsPatches.xml"));
    EXPECT_EQ(dir.ReadFile("QelConfig.xml"), settings);
}

} // namespace
