/*
 * Lets the user pick a colour or a font through Qt dialogs, and hands out the picker in use: one
 * put in with SetPickDialogs, else a Qt one made on first use. The caller's values change only
 * when a dialog is accepted.
 */
#include "ui/controls/IPickDialogs.h"

#include "ui/GdiQt.h"
#include "ui/controls/FontColorDialog.h"

#include <QColorDialog>

namespace {

class QtPickDialogs final : public IPickDialogs
{
public:
    bool PickColor(COLORREF& colour, QWidget* parent) override
    {
        const QColor chosen = QColorDialog::getColor(ToQColor(colour), parent);
        // A cancelled colour dialog returns an invalid colour.
        if (!chosen.isValid())
            return false;
        colour = ToColorRef(chosen);
        return true;
    }

    bool PickFont(LogFont& font, COLORREF& textColour, QWidget* parent) override
    {
        FontColorDialog dialog(font, textColour, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        font = dialog.GetLogFont();
        textColour = dialog.GetTextColor();
        return true;
    }
};

IPickDialogs* g_dialogs = nullptr;

} // namespace

IPickDialogs& PickDialogs()
{
    static QtPickDialogs qtDialogs;
    return g_dialogs ? *g_dialogs : qtDialogs;
}

void SetPickDialogs(IPickDialogs* dialogs)
{
    // Not owned: it must outlive its use here; null brings the Qt dialogs back.
    g_dialogs = dialogs;
}
