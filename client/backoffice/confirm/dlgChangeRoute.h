#pragma once

#include <QDialog>
#include <QString>

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;

// "Change Route": shows an order's route and offers the firm's routes as the new one.
// "Change Route Only" and "Change And Confirm" end it with the route chosen (the
// second also asks for the confirm); "Cancel Change" ends it without one.
class dlgChangeRoute : public QDialog
{
public:
    enum ControlId
    {
        kCurrentRoute = 1738,
        kNewRoute = 1739,
        kChangeOnly = 1740,
        kChangeAndConfirm = 3,
        kCancelChange = 2,
    };
    static constexpr size_t kRouteChars = 9;

    dlgChangeRoute(const QString& currentRoute, const std::vector<std::string>& routes, QWidget* parent = nullptr);

    // The route chosen (at most 9 characters) and whether the order is confirmed too.
    const std::string& Route() const { return m_route; }
    bool Confirm() const { return m_confirm; }

    void OnChangeOnly();
    void OnChangeAndConfirm();

    // The distinct routes of the firm's regular route table: its option routes for an
    // option order, else its equity routes.
    static std::vector<std::string> FirmRoutes(bool option);

private:
    std::string m_route;
    bool m_confirm = false;
    QLineEdit* m_current = nullptr;
    QComboBox* m_newRoute = nullptr;
};
