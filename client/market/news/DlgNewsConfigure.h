#pragma once

#include "client/market/DisplaySettingsDialog.h"

#include <string>

class MultiLineEdit;
class SymbolGroupEditor;

// The news list's settings: the headline and story colours and fonts (taken back by
// the list after OK), the symbol groups of the filter (saved at each Save), the default
// group and the headline keywords (written to section NEWS on OK).
class DlgNewsConfigure : public DisplaySettingsDialog
{
public:
    static constexpr int kMaxGroupName = 10;
    static constexpr int kMaxKeyword = 100;

    struct Fields
    {
        COLORREF background = 0;      // headline list background
        COLORREF newText = 0;         // new headlines
        COLORREF readText = 0;        // read headlines
        COLORREF keywordText = 0;     // headlines holding a keyword
        COLORREF storyBackground = 0; // news body background
        COLORREF storyText = 0;       // news body text
        std::string gridFont;         // headline font text
        std::string newsFont;         // news body font text
    };

    explicit DlgNewsConfigure(const Fields& fields, QWidget* parent = nullptr);

    const Fields& Result() const { return m_fields; }
    // After OK: the group the list filters by (empty: all symbols).
    const QString& DefaultGroup() const { return m_defaultGroup; }
    SymbolGroupEditor* Groups() const { return m_groups; }

    void accept() override;

    // The help text shown in the dialog, lines ending in "\r\n".
    static const QString& HelpText();

private:
    Fields m_fields;
    QString m_defaultGroup;
    SymbolGroupEditor* m_groups;
    MultiLineEdit* m_keywords;
};
