#pragma once

#include <QDialog>

#include <functional>

// The warning a frame without a link colour shows before it publishes a symbol:
// "Please Link Window First :" with a picture and OK.
class dlgNoLinkHint : public QDialog
{
public:
    explicit dlgNoLinkHint(QWidget* parent);

    // Shows the warning modally over `parent`.
    static void Show(QWidget* parent);
    // Runs the dialog; by default its modal loop. Tests put their own in its place.
    static std::function<void(dlgNoLinkHint&)>& Runner();
};
