#pragma once

#include <QString>

class QWidget;

// The file dialogs of the back office (position files, corporate actions, the data
// load, imports and their saves): each opens in the program directory the first time
// and, after that, in the folder of the file last chosen in any of them.
namespace firmfiles {

// The path chosen, or empty when the dialog was cancelled.
QString OpenFileName(QWidget* parent, const QString& title = {}, const QString& filter = {});
QString SaveFileName(QWidget* parent, const QString& title = {}, const QString& filter = {});
// The folder the next dialog opens in.
QString StartFolder();
// A file name typed without a folder names a file of the program directory, wherever
// the program was started from; any other path is made absolute as it stands.
QString InProgramDirectory(const QString& name);
// The next dialog opens in the program directory again.
void ForgetLastFolder();

} // namespace firmfiles
