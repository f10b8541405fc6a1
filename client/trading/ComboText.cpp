/*
 * Fills and reads combo boxes by entry text, leaving a defined selection after each fill or
 * search: a valid row, or -1 for none.
 */
#include "client/trading/ComboText.h"

#include <QComboBox>

void FillComboTexts(QComboBox* box, const std::vector<std::string>& texts, int selected)
{
    box->clear();
    for (const std::string& text : texts)
        box->addItem(QString::fromStdString(text));
    // Set even for -1, because Qt selects row 0 by itself when items enter an empty box.
    box->setCurrentIndex(selected >= 0 && selected < box->count() ? selected : -1);
}

bool SelectComboText(QComboBox* box, const QString& text)
{
    for (int row = 0; row < box->count(); ++row) {
        if (box->itemText(row).startsWith(text, Qt::CaseInsensitive)) {
            box->setCurrentIndex(row);
            return true;
        }
    }
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    return false;
}

std::string ComboText(const QComboBox* box, int maxLength)
{
    return box->currentText().left(maxLength).toStdString();
}
