#pragma once

#include <QString>

class QWidget;

// Every file dialog of the program opens through these: in the program directory the
// first time and, after that, in the folder of the file last chosen in any of them.
namespace filedialogs {

// The path chosen, or empty when the dialog was cancelled. `name`, when given, is the
// file offered in that folder (only its file name counts).
QString OpenFileName(QWidget* parent, const QString& title = {}, const QString& filter = {}, const QString& name = {});
QString SaveFileName(QWidget* parent, const QString& title = {}, const QString& filter = {}, const QString& name = {});
// The folder the next dialog opens in.
QString StartFolder();
// A file name typed without a folder names a file of the program directory, wherever
// the program was started from; any other path is made absolute as it stands.
QString InProgramDirectory(const QString& name);
// The next dialog opens in the program directory again.
void ForgetLastFolder();

} // namespace filedialogs
