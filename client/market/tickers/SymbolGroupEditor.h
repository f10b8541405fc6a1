#pragma once

#include <QString>
#include <QWidget>

#include <string>

class QComboBox;
class MultiLineEdit;
class QPushButton;

// The editor of the named symbol lists of one settings section (see SymbolGroups.h): a
// combo of the names with a blank entry first, the selected list's symbols one per
// line, and "Save", which adds, renames or removes a list and stores its symbols in
// the settings file at once.
class SymbolGroupEditor : public QWidget
{
public:
    static constexpr int kMaxSymbol = 10;

    SymbolGroupEditor(std::string section, QWidget* parent = nullptr);

    // Fills the combo and selects `current` when it is listed.
    void Load(const QString& current);
    // The combo's text.
    QString Text() const;
    QComboBox* Combo() const { return m_combo; }
    MultiLineEdit* Symbols() const { return m_symbols; }
    QPushButton* SaveButton() const { return m_save; }

    // The Save button.
    void Save();

private:
    void Fill();
    void Select(int index);

    std::string m_section;
    QComboBox* m_combo;
    MultiLineEdit* m_symbols;
    QPushButton* m_save;
    int m_selected = -1; // remembered selection, -1 when none since opening
};
