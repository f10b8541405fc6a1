#pragma once

#include "ui/controls/IPickDialogs.h"

#include <optional>
#include <vector>

// Colour and font dialogs that answer as the test scripted them and record what they
// were opened on. Installed while it lives.
class ScriptedPickDialogs final : public IPickDialogs
{
public:
    ScriptedPickDialogs() { SetPickDialogs(this); }
    ~ScriptedPickDialogs() override { SetPickDialogs(nullptr); }
    ScriptedPickDialogs(const ScriptedPickDialogs&) = delete;
    ScriptedPickDialogs& operator=(const ScriptedPickDialogs&) = delete;

    // The next answer of each dialog: a choice for OK, nothing for Cancel.
    std::optional<COLORREF> colourAnswer;
    struct FontAnswer
    {
        LogFont font;
        COLORREF textColour;
    };
    std::optional<FontAnswer> fontAnswer;

    // What each dialog was opened on.
    std::vector<COLORREF> colourOpenedOn;
    std::vector<FontAnswer> fontOpenedOn;

    bool PickColor(COLORREF& colour, QWidget*) override
    {
        colourOpenedOn.push_back(colour);
        if (!colourAnswer)
            return false;
        colour = *colourAnswer;
        return true;
    }

    bool PickFont(LogFont& font, COLORREF& textColour, QWidget*) override
    {
        fontOpenedOn.push_back({font, textColour});
        if (!fontAnswer)
            return false;
        font = fontAnswer->font;
        textColour = fontAnswer->textColour;
        return true;
    }
};
