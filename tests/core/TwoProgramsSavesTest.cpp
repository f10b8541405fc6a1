// Two programs of one folder saving the same files in turn: each save keeps what the
// other saved. The settings store is one per process, so "the other program" is a second
// copy of the file saved the way the store saves it.
#include "core/DBHelper.h"
#include "core/DBLogHelper.h"
#include "core/SharedXmlFile.h"
#include "core/XmlChild.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace {

const char* const kTwoProgramSettings = R"(<?xml version="1.0" encoding="UTF-8" ?>
<QelConfig>
    <Config>
        <ActivateArrowKeys>0</ActivateArrowKeys>
        <Font>Arial</Font>
    </Config>
    <Alerts>
        <Alert>IBM above 100</Alert>
    </Alerts>
    <Level2>
        <ColorBand>0</ColorBand>
    </Level2>
</QelConfig>
)";

constexpr const char* kSettingsDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";

// Another program's copy of the settings file.
class OtherProgramSettings
{
public:
    explicit OtherProgramSettings(const std::string& path) : m_path(path) { EXPECT_TRUE(m_file.Load(m_document, path).Ok()); }
    pugi::xml_node Root() { return m_document.document_element(); }
    bool Save() { return m_file.Save(m_document, m_path, kSettingsDeclaration, XmlLimits{DBHelper::kMaxFileBytes, 32}, nullptr); }

private:
    std::string m_path;
    pugi::xml_document m_document;
    SharedXmlFile m_file{XmlLimits{DBHelper::kMaxFileBytes, 32}, XmlBothAdded::OursStands};
};

TEST(TwoProgramsSaves, SettingsKeepTheOtherProgramsSectionAlertAndValue)
{
    TempProgramDir dir;
    dir.WriteFile("QelConfig.xml", kTwoProgramSettings);
    DBHelper& db = DBHelper::GetInstance();
    ASSERT_EQ(db.Open(dir.Path()), 1);
    OtherProgramSettings other(dir.File("QelConfig.xml"));

    // The other program installs an update (a new section), adds an alert and a font.
    pugi::xml_node update = other.Root().insert_child_after("Update", other.Root().child("Config"));
    update.append_child("Version").text().set("4.0.1.0");
    other.Root().child("Alerts").append_child("Alert").text().set("MSFT below 300");
    other.Root().child("Config").child("Font").text().set("Courier");
    ASSERT_TRUE(other.Save());

    ASSERT_EQ(db.SetValue("Config", "ActivateArrowKeys", "1"), 1);
    const std::string afterOurs = dir.ReadFile("QelConfig.xml");
    EXPECT_EQ(afterOurs, std::string(kSettingsDeclaration) + R"(
<QelConfig>
    <Config>
        <ActivateArrowKeys>1</ActivateArrowKeys>
        <Font>Courier</Font>
    </Config>
    <Update>
        <Version>4.0.1.0</Version>
    </Update>
    <Alerts>
        <Alert>IBM above 100</Alert>
        <Alert>MSFT below 300</Alert>
    </Alerts>
    <Level2>
        <ColorBand>0</ColorBand>
    </Level2>
</QelConfig>
)");
    // What was taken in is in this program's settings too.
    EXPECT_EQ(db.GetValue("Update", "Version"), "4.0.1.0");

    // And the other way round.
    other.Root().child("Level2").child("ColorBand").text().set("2");
    ASSERT_TRUE(other.Save());
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_file(dir.File("QelConfig.xml").c_str()));
    EXPECT_STREQ(saved.child("QelConfig").child("Config").child_value("ActivateArrowKeys"), "1");
    EXPECT_STREQ(saved.child("QelConfig").child("Level2").child_value("ColorBand"), "2");
}

std::vector<int> OrdersOnDisk(const std::string& path)
{
    pugi::xml_document document;
    std::vector<int> orders;
    if (!document.load_file(path.c_str()))
        return orders;
    for (const pugi::xml_node record : document.document_element().child("OrderActives").children("OrderActive"))
        orders.push_back(record.child("orderid").text().as_int());
    return orders;
}

void JournalOrder(DBLogHelper& journal, int orderId)
{
    OrderActiveEntry entry;
    entry.orderId = orderId;
    journal.Append(entry);
    ASSERT_TRUE(journal.WritePending());
}

TEST(TwoProgramsSaves, JournalsKeepEveryProgramsRecords)
{
    ScopedTimeZone zone{"UTC0"};
    FakeClock clock{kTestNow};
    TempProgramDir dir;
    dir.WriteFile("Log/.keep", "");
    DBLogHelper b;
    DBLogHelper a;
    ASSERT_EQ(b.Open(dir.Path()), 1);
    ASSERT_EQ(a.Open(dir.Path()), 1);

    JournalOrder(b, 101);
    JournalOrder(a, 202);
    JournalOrder(b, 303);
    EXPECT_EQ(OrdersOnDisk(b.Path()), (std::vector<int>{101, 202, 303}));
    JournalOrder(a, 404);
    EXPECT_EQ(OrdersOnDisk(b.Path()), (std::vector<int>{101, 202, 303, 404}));
}

} // namespace
