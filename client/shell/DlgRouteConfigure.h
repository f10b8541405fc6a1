#pragma once

#include <QDialog>
#include <QString>

class MultiLineEdit;

// The route lists' built-in defaults, one route per line.
QString DefaultAllRoutes();
QString DefaultPreferredRoutes();
// DEFROUTE/OPTION with every comma made a line break.
QString DefaultOptionRoutes();

// "Route Configure": the trading window's three route lists. "Default" refills the
// boxes with the built-in defaults without storing anything; the caller takes the
// lists from the boxes when the dialog ends with OK.
class DlgRouteConfigure : public QDialog
{
public:
    explicit DlgRouteConfigure(QWidget* parent = nullptr);

    MultiLineEdit* AllRoutes() const { return m_all; }
    MultiLineEdit* OptionRoutes() const { return m_option; }
    MultiLineEdit* PreferredRoutes() const { return m_preferred; }
    // Command 1058.
    void OnDefault();

private:
    MultiLineEdit* m_all = nullptr;
    MultiLineEdit* m_option = nullptr;
    MultiLineEdit* m_preferred = nullptr;
};
