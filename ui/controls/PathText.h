#pragma once

class QLineEdit;
class QString;

// Puts a path or an address the program proposes or the user chose into a box, scrolled
// to its start: a long one shows where it lives ("ftp://...", "/home/...") rather than
// its last characters. The cursor stands before the first character. The box's tooltip
// holds the whole text, also after the user edits it, so a path longer than the box (a
// deep home folder) can still be read whole.
void SetPathText(QLineEdit& box, const QString& text);
