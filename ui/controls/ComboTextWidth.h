#pragma once

class QComboBox;
class QString;

// The width an editable combo box needs to show `text` whole in its edit field, in its
// own font and style.
int ComboWidthForText(const QComboBox& combo, const QString& text);
