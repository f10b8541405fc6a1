/*
 * Turns an install plan into a small XML file and back. Write builds the document in memory and
 * puts it in place through file_sync, Read checks every step before accepting the plan, and Remove
 * deletes the file and flushes the folder. The object holds just the folder, so each call works on
 * what is on disk at that moment.
 */
#include "refitter/InstallJournal.h"

#include "refitter/FileSync.h"
#include "refitter/UpdateFileNames.h"
#include "refitter/UpdateNames.h"
#include "refitter/VerifiedCopy.h"

#include <pugixml.hpp>

#include <QFile>

#include <sstream>

namespace {

// ReadPlainFile refuses a longer journal, so this also bounds the memory the parser is given.
constexpr qint64 kMaxJournalBytes = 4 * 1024 * 1024;

// The reverse of KindName, comparing with its very strings so that writing and reading cannot
// drift apart; a new kind must be added to this list too. A missing attribute reads as an empty
// text and matches none, leaving `kind` untouched.
bool KindOf(const char* text, InstallStep::Kind* kind)
{
    for (const InstallStep::Kind k : {InstallStep::Kind::Replace, InstallStep::Kind::Add, InstallStep::Kind::Remove}) {
        if (qstrcmp(text, InstallJournal::KindName(k)) == 0) {
            *kind = k;
            return true;
        }
    }
    return false;
}

} // namespace

InstallJournal::InstallJournal(QString programDirectory) : m_directory(std::move(programDirectory)) {}

const char* InstallJournal::KindName(InstallStep::Kind kind)
{
    switch (kind) {
    case InstallStep::Kind::Replace:
        return "replace";
    case InstallStep::Kind::Add:
        return "add";
    case InstallStep::Kind::Remove:
        return "remove";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

QString InstallJournal::Path() const { return m_directory + QLatin1String(update_files::kInstallJournal); }

bool InstallJournal::Exists() const { return QFile::exists(Path()); }

bool InstallJournal::Write(const QString& application, const QString& version, bool rollBack,
                           const std::vector<InstallStep>& steps, QString* error) const
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("InstallJournal");
    // pugixml copies the text, so the temporary byte array may end with the statement.
    root.append_attribute("application") = application.toUtf8().constData();
    root.append_attribute("version") = version.toUtf8().constData();
    if (rollBack)
        root.append_attribute("rollBack") = "1";
    for (const InstallStep& step : steps) {
        pugi::xml_node node = root.append_child("Step");
        node.append_attribute("kind") = KindName(step.kind);
        node.append_attribute("target") = step.target.toUtf8().constData();
        // A removal installs no copy, so it has neither size nor digest; Read makes the same
        // exception and would reject the other kinds without them.
        if (step.kind != InstallStep::Kind::Remove) {
            node.append_attribute("size") = static_cast<long long>(step.size);
            node.append_attribute("sha256") = step.sha256.toLatin1().constData();
        }
    }
    std::ostringstream text;
    document.save(text);
    // Must come before the write, whose own temporary has a name of the same pattern.
    file_sync::RemoveLeftTemporaries(Path());
    if (!file_sync::WriteWholeFile(Path(), QByteArray::fromStdString(text.str()), error))
        return false;
    // The file is flushed before its rename; the folder holds the new name.
    if (!file_sync::SyncDirectory(m_directory)) {
        *error = QStringLiteral("cannot flush the folder %1").arg(m_directory);
        // The rename has already happened here, so the journal can exist although the result is
        // false.
        return false;
    }
    return true;
}

// The outputs are filled as the parse goes on, so after a false result they may hold part of a
// journal and must not be used.
bool InstallJournal::Read(QString* application, QString* version, bool* rollBack, std::vector<InstallStep>* steps,
                          QString* error) const
{
    QByteArray bytes;
    if (!file_sync::ReadPlainFile(Path(), kMaxJournalBytes, &bytes, error))
        return false;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(bytes.constData(), size_t(bytes.size()));
    const pugi::xml_node root = document.child("InstallJournal");
    // Two cases meet here: text that is not well-formed, reported in the parser's words, and sound
    // XML with another root element.
    if (!parsed || !root) {
        *error = parsed ? QStringLiteral("no InstallJournal element") : QString::fromLatin1(parsed.description());
        return false;
    }
    *application = QString::fromUtf8(root.attribute("application").value());
    // Checked because the name is joined to the program directory to start the client, and must
    // not lead out of it.
    if (!update_names::IsBareFileName(*application)) {
        *error = QStringLiteral("the application \"%1\" is not a file name").arg(*application);
        return false;
    }
    *version = QString::fromUtf8(root.attribute("version").value());
    *rollBack = qstrcmp(root.attribute("rollBack").value(), "1") == 0;
    steps->clear();
    for (const pugi::xml_node node : root.children("Step")) {
        InstallStep step;
        step.target = QString::fromUtf8(node.attribute("target").value());
        // Targets are joined to the program directory as well, so one bad name rejects the whole
        // journal. Steps are counted from 1: after two accepted steps, a bad one is reported as
        // step 3.
        if (!KindOf(node.attribute("kind").value(), &step.kind) || !update_names::IsPlainRelativeName(step.target)) {
            *error = QStringLiteral("step %1 is malformed").arg(steps->size() + 1);
            return false;
        }
        if (step.kind != InstallStep::Kind::Remove) {
            step.size = update_names::ParseSize(node.attribute("size").value());
            step.sha256 = verified_copy::ParseSha256(QString::fromLatin1(node.attribute("sha256").value()));
            // A size of 0 is refused like a negative one, so an empty file cannot be the target of
            // a replace or add step.
            if (step.size <= 0 || step.sha256.isEmpty()) {
                *error = QStringLiteral("step %1 has no size or digest").arg(steps->size() + 1);
                return false;
            }
        }
        steps->push_back(step);
    }
    // A journal without any Step is accepted and gives an empty plan.
    return true;
}

bool InstallJournal::Remove(QString* error) const
{
    file_sync::RemoveLeftTemporaries(Path());
    // A journal that is already gone is no error; the folder is flushed all the same.
    if (QFile::exists(Path()) && !QFile::remove(Path())) {
        *error = QStringLiteral("cannot delete %1").arg(Path());
        return false;
    }
    // Until the folder is flushed, a power loss could bring the deleted name back, and the next
    // run would take a completed install for one cut short.
    if (!file_sync::SyncDirectory(m_directory)) {
        *error = QStringLiteral("cannot flush the folder %1").arg(m_directory);
        return false;
    }
    return true;
}
