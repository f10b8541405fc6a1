#pragma once

#include <QString>

#include <string>
#include <vector>

class QComboBox;

// The order form's list boxes, addressed by their entry texts.

// Empties the box, fills it with the texts and selects entry `selected` (none for -1).
void FillComboTexts(QComboBox* box, const std::vector<std::string>& texts, int selected);
// Selects the first entry that begins with the text, case-insensitive, else the first
// entry. False when no entry begins with it.
bool SelectComboText(QComboBox* box, const QString& text);
// The box's text, at most `maxLength` characters.
std::string ComboText(const QComboBox* box, int maxLength);
