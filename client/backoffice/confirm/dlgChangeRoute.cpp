/*
 * Asks for the new route of one order. The caller supplies the present route and the list to
 * choose from, which FirmRoutes can build from the configured route table. Both accepting buttons
 * end in OnChangeOnly, which keeps the dialog open until a route is picked.
 */
#include "client/backoffice/confirm/dlgChangeRoute.h"

#include "core/ClientConfig.h"
#include "core/IUserNotify.h"
#include "records/RouteCfg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

dlgChangeRoute::dlgChangeRoute(const QString& currentRoute, const std::vector<std::string>& routes,
                               QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Change Route"));
    m_current = new QLineEdit(currentRoute, this);
    m_current->setObjectName(QString::number(kCurrentRoute));
    m_current->setReadOnly(true);
    m_newRoute = new QComboBox(this);
    m_newRoute->setObjectName(QString::number(kNewRoute));
    QStringList entries;
    for (const std::string& route : routes)
        entries << QString::fromStdString(route);
    entries.sort();
    m_newRoute->addItems(entries);
    // Filling an empty combo selects its first entry. Taking that selection away lets OnChangeOnly
    // tell "nothing chosen" by an index below zero.
    m_newRoute->setCurrentIndex(-1);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Current Route"), m_current);
    fields->addRow(QStringLiteral("New Route"), m_newRoute);

    const struct
    {
        int id;
        const char* caption;
        void (dlgChangeRoute::*run)();
    } buttons[] = {
        {kChangeOnly, "Change Route Only", &dlgChangeRoute::OnChangeOnly},
        {kChangeAndConfirm, "Change And Confirm", &dlgChangeRoute::OnChangeAndConfirm},
        {kCancelChange, "Cancel Change", &QDialog::reject},
    };
    auto* row = new QHBoxLayout;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QLatin1String(b.caption), this);
        button->setObjectName(QString::number(b.id));
        // Enter stands for the change alone. With auto-default off, the other two buttons do not
        // take over Enter when they get the focus.
        button->setDefault(b.id == kChangeOnly);
        button->setAutoDefault(b.id == kChangeOnly);
        connect(button, &QPushButton::clicked, this, [this, run = b.run] { (this->*run)(); });
        row->addWidget(button);
    }
    auto* column = new QVBoxLayout(this);
    column->addLayout(fields);
    column->addLayout(row);
}

void dlgChangeRoute::OnChangeOnly()
{
    if (m_newRoute->currentIndex() < 0) {
        ShowMessage("Please select new route...");
        return;
    }
    m_route = m_newRoute->currentText().left(static_cast<qsizetype>(kRouteChars)).toStdString();
    accept();
}

void dlgChangeRoute::OnChangeAndConfirm()
{
    m_confirm = true;
    OnChangeOnly();
}

std::vector<std::string> dlgChangeRoute::FirmRoutes(bool option)
{
    const RouteCfg& table = GetClientConfig().GetRouteCfg(0);
    std::vector<std::string> routes;
    for (const auto& [key, pairs] : option ? table.Option() : table.Equity()) {
        // The route is the part of the key before its first comma: "ABC,1" gives "ABC". A key
        // without a comma is taken whole, because find then returns npos. Several keys can share a
        // route, so it is added only when the list does not hold it yet.
        const std::string route = key.substr(0, key.find(','));
        if (!route.empty() && std::find(routes.begin(), routes.end(), route) == routes.end())
            routes.push_back(route);
    }
    return routes;
}
