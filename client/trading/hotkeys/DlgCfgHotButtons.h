#pragma once

#include "client/trading/hotkeys/HotButtonDef.h"

#include <QDialog>

#include <functional>

class CColorPickStatic;
class CFontPickStatic;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// "Hot Buttons Configure": the five hot-button definitions, one shown at a time.
class DlgCfgHotButtons : public QDialog
{
public:
    explicit DlgCfgHotButtons(QWidget* parent = nullptr);

    void SetDefs(const HotButtonDefs& defs);
    HotButtonDefs GetDefs() const { return m_defs; }
    // Opens on one button, the button choice locked.
    void SetSingleButton(int number, const HotButtonDef& def);
    HotButtonDef GetDef(int number) const;

    // Shows button n / reads the shown button back into its definition; false, with the
    // definition unchanged, when a box is refused (its message shown).
    void ShowButton(int number);
    bool ReadButton();
    int Shown() const { return m_shown; }

    void accept() override;

    // How the editor runs (modally; tests replace it).
    using Run = std::function<int(DlgCfgHotButtons&)>;
    static Run& Runner();

private:
    void SelectActionType(int type);

    HotButtonDefs m_defs;
    int m_shown = 0;
    QComboBox* m_choice = nullptr;
    QCheckBox* m_enable = nullptr;
    QLineEdit* m_name = nullptr;
    CFontPickStatic* m_font = nullptr;
    CColorPickStatic* m_back = nullptr;
    QRadioButton* m_useHotkey = nullptr;
    QComboBox* m_hotkey = nullptr;
    QRadioButton* m_changeTo = nullptr;
    QLineEdit* m_shares = nullptr;
};
