#pragma once

#include <QString>

#include <vector>

// One planned step of an install, by the target's name relative to the program
// directory. Its backup and its verified copy are named after the target.
struct InstallStep
{
    enum class Kind { Replace, Add, Remove };
    Kind kind = Kind::Add;
    QString target;
    qint64 size = 0;  // Replace, Add: the verified copy's length
    QString sha256;   // Replace, Add: the verified copy's digest
};

// The install journal: written and flushed before the first rename, deleted after the
// last one, so that an install cut short is found on the next start and brought to one
// version. rollBack="1" marks a roll back to a kept version (absent for an install).
//
//   <InstallJournal application="Client" version="4.0.1.0" rollBack="1">
//     <Step kind="replace|add|remove" target="name" size="123" sha256="..."/>...
//   </InstallJournal>
class InstallJournal
{
public:
    // `programDirectory` ends with '/'.
    explicit InstallJournal(QString programDirectory);

    QString Path() const;
    bool Exists() const;
    // Writes the plan through a temporary file, flushes it and the folder. Write and
    // Remove first remove the temporary files a killed updater left (the updater's lock
    // is held: no other updater writes one).
    bool Write(const QString& application, const QString& version, bool rollBack,
               const std::vector<InstallStep>& steps, QString* error) const;
    // Reads a journal back; false when it cannot be read or a step is malformed (a
    // name that is not a plain relative name, an unknown kind, a bad size or digest, an
    // application that is not a bare file name).
    bool Read(QString* application, QString* version, bool* rollBack, std::vector<InstallStep>* steps,
              QString* error) const;
    bool Remove(QString* error) const;

    static const char* KindName(InstallStep::Kind kind);

private:
    QString m_directory;
};
