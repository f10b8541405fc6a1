#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

// "Reports Management": the administrator picks the end-of-day reports to prepare.
// Every report action is empty here, so Prepare only takes the options.
class DlgReports : public QDialog
{
public:
    explicit DlgReports(QWidget* parent = nullptr);

    // Prepare (1271): takes the route-or-broker-symbol choice, then runs the checked
    // reports in order; each does nothing and succeeds. The dialog stays open.
    void OnPrepare();
    // 1 when "Use Route+ for add Liquid or uncheck use brksym" was checked at Prepare.
    int RouteOrBrokerSymbol() const { return m_routeOrBrokerSymbol; }

private:
    static bool RunReport();

    QCheckBox* m_tickets;
    QCheckBox* m_executions;
    QCheckBox* m_orders;
    QCheckBox* m_ccsTrades;
    QCheckBox* m_useRoute;
    QProgressBar* m_progress;
    QLabel* m_info;
    int m_routeOrBrokerSymbol = 0;
};
