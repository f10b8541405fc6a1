/*
 * Builds the fixture of an update: the old files, the replacements under their names with "tmp"
 * appended, and a manifest with the size and hash of each replacement. The contents of data.txt
 * and new.txt are written out in both Stage() and New(), so a change to one must be made in the
 * other.
 */
#include "tests/refitter/UpdateScenario.h"

#include <QCryptographicHash>

namespace {

std::string Entry(const std::string& name, const std::string& operation, const std::string& bytes)
{
    // The size counts bytes, so "NEW1" gives size="4". Name and operation go in unescaped and must
    // hold no XML special characters.
    return "<File name=\"" + name + "\" operation=\"" + operation + "\" size=\"" + std::to_string(bytes.size())
           + "\" sha256=\"" + UpdateScenario::Sha256(bytes) + "\"/>";
}

} // namespace

std::string UpdateScenario::Sha256(const std::string& bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

void UpdateScenario::Stage(const TempProgramDir& dir, const std::string& oldClient, const std::string& newClient)
{
    for (const auto& [name, bytes] : Old(oldClient))
        dir.WriteFile(name, bytes);
    // A backup name that is taken before the update begins; its text differs from both the old
    // "OLD" and the new "NEW1".
    dir.WriteFile("data.txtbackup", "PREVIOUS");
    dir.WriteFile("new.txttmp", "NEW");
    dir.WriteFile("data.txttmp", "NEW1");
    dir.WriteFile(std::string(kClient) + "tmp", newClient);
    dir.WriteFile("QelConfig.xmltmp", New().at("QelConfig.xml"));
    // The removal is written by hand, as it has no bytes to measure. The version must agree with
    // INSTALLED in New().
    dir.WriteFile("UpdateInfo.xml",
                  "<UpdateInfo><General><ApplicationName>" + std::string(kClient)
                      + "</ApplicationName><ApplicationVersion>4.0.1.0</ApplicationVersion></General><UpdatePackage>"
                      + Entry("new.txt", "add", "NEW") + "<File name=\"gone.txt\" operation=\"remove\"/>"
                      + Entry("data.txt", "patch", "NEW1") + Entry(kClient, "patch", newClient)
                      + Entry("QelConfig.xml", "patch", New().at("QelConfig.xml")) + "</UpdatePackage></UpdateInfo>");
}

std::map<std::string, std::string> UpdateScenario::Old(const std::string& oldClient)
{
    return {{kClient, oldClient},
            {"data.txt", "OLD"},
            {"gone.txt", "G"},
            {"QelConfig.xml", "<QelConfig>\n    <UPDATE/>\n</QelConfig>\n"}};
}

std::map<std::string, std::string> UpdateScenario::New(const std::string& newClient)
{
    return {{kClient, newClient},
            {"data.txt", "NEW1"},
            {"new.txt", "NEW"},
            {"QelConfig.xml", "<QelConfig>\n    <UPDATE/>\n    <DEMOUPDATE>\n        <INSTALLED>4.0.1.0</INSTALLED>\n"
                              "    </DEMOUPDATE>\n</QelConfig>\n"}};
}
