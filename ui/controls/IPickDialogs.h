#pragma once

#include "ui/ColorRef.h"
#include "core/text/LogFont.h"

class QWidget;

// The colour and font dialogs the pickers open: Qt's by default, scripted in tests.
class IPickDialogs
{
public:
    virtual ~IPickDialogs() = default;
    // Shows the colour dialog starting at `colour`; on OK stores the choice there and
    // returns true, on cancel leaves it alone.
    virtual bool PickColor(COLORREF& colour, QWidget* parent) = 0;
    // Shows the font dialog, which also picks the text colour, starting at both; on OK
    // stores the choices and returns true, on cancel leaves both alone.
    virtual bool PickFont(LogFont& font, COLORREF& textColour, QWidget* parent) = 0;
};

// The dialogs in use.
IPickDialogs& PickDialogs();
// Replaces the dialogs (tests); null restores Qt's.
void SetPickDialogs(IPickDialogs* dialogs);
