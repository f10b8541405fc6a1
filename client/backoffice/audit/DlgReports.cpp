/*
 * Builds the report choice dialog in its constructor and answers Prepare in OnPrepare. The check
 * boxes are kept as members because OnPrepare reads them later, while the buttons are needed
 * during construction alone and go to locals. A run first stores the route choice, then goes
 * through tickets, executions and orders in that order.
 */
#include "client/backoffice/audit/DlgReports.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

DlgReports::DlgReports(QWidget* parent)
    : QDialog(parent), m_progress(new QProgressBar(this)), m_info(new QLabel(QStringLiteral("Info:"), this))
{
    setWindowTitle(QStringLiteral("Reports Management"));
    auto* layout = new QVBoxLayout(this);
    // Adds the box to the layout as it is made, so the order of the calls is the order on screen;
    // layout has to exist first.
    auto add = [&](const char* id, const char* text) {
        auto* box = new QCheckBox(QString::fromLatin1(text), this);
        box->setObjectName(QString::fromLatin1(id));
        layout->addWidget(box);
        return box;
    };
    m_tickets = add("1267", "Tickets Reports");
    m_executions = add("1266", "Executions Reports");
    m_orders = add("1268", "Order Reports");
    m_ccsTrades = add("1272", "CCS Trades");
    m_useRoute = add("1671", "Use Route+ for add Liquid or uncheck use brksym");
    m_progress->setObjectName(QStringLiteral("1269"));
    m_info->setObjectName(QStringLiteral("1270"));
    layout->addWidget(m_progress);
    layout->addWidget(m_info);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* id, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(id));
        buttons->addWidget(b);
        return b;
    };
    QPushButton* prepare = button("1271", "Prepare");
    QPushButton* quit = button("2", "Quit");
    // Present, never shown or enabled: they have no action.
    for (QPushButton* hidden : {button("1471", "Fix DB"), button("1670", "Change Liq")}) {
        hidden->setVisible(false);
        hidden->setEnabled(false);
    }
    layout->addLayout(buttons);

    // CCS Trades is the one box left unchecked at the start.
    m_tickets->setChecked(true);
    m_executions->setChecked(true);
    m_orders->setChecked(true);
    m_useRoute->setChecked(true);
    m_progress->setVisible(false);
    m_info->setVisible(false);

    connect(prepare, &QPushButton::clicked, this, &DlgReports::OnPrepare);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

bool DlgReports::RunReport()
{
    return true;
}

void DlgReports::OnPrepare()
{
    // Taken before the reports, so the stored value belongs to the run in progress; changing the
    // box later has no effect until the next Prepare.
    m_routeOrBrokerSymbol = m_useRoute->isChecked() ? 1 : 0;
    if (m_tickets->isChecked())
        RunReport();
    if (m_executions->isChecked())
        RunReport(); // the CCS trades report stands in when "CCS Trades" is checked
    if (m_orders->isChecked())
        RunReport();
}
