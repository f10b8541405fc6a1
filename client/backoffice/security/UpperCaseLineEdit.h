#pragma once

class QLineEdit;
class QWidget;

// A symbol edit named by its control id whose typed letters become upper case;
// `maxLength` 0 leaves the length open.
QLineEdit* MakeUpperCaseLineEdit(QWidget* parent, int id, int maxLength = 0);
