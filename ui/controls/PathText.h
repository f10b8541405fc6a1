#pragma once

class QLineEdit;
class QString;

// Puts a path or an address the program proposes or the user chose into a box, scrolled
// to its start: a long one shows where it lives ("ftp://...", "/home/...") rather than
// its last characters. The cursor stands before the first character.
void SetPathText(QLineEdit& box, const QString& text);
