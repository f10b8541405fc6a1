/*
 * Offers two loads, orders or trades, each from a database file the user picks. Both handlers take
 * the same path: ask for the file, stop quietly if none was chosen, hand the path to the matching
 * loader, and show a message only when it reports failure.
 */
#include "client/backoffice/reconcile/DlgLoadData.h"

#include "client/shell/FileDialogs.h"
#include "core/IUserNotify.h"
#include "records/backoffice/BackOfficeDataLoad.h"

#include <QHBoxLayout>
#include <QPushButton>

DlgLoadData::DlgLoadData(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Load Data"));
    auto button = [this](int id, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::number(id));
        // Push buttons in a QDialog are auto-default unless told otherwise, which could let Enter
        // start a load nobody clicked.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* orders = button(1378, "Load Orders");
    QPushButton* trades = button(1379, "Load Trades");
    QPushButton* close = button(2, "Close");
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(orders);
    layout->addWidget(trades);
    layout->addWidget(close);
    connect(orders, &QPushButton::clicked, this, &DlgLoadData::OnLoadOrders);
    connect(trades, &QPushButton::clicked, this, &DlgLoadData::OnLoadTrades);
    // Close ends the dialog through reject, as Escape does.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

QString DlgLoadData::PickDatabase()
{
    if (pickDatabase)
        return pickDatabase();
    return filedialogs::OpenFileName(this, QStringLiteral("Open Backoffice Database"),
                                   QStringLiteral("Database(*.db *.sqlite *.mdb);;*.*(*.*)"));
}

void DlgLoadData::OnLoadOrders()
{
    const QString path = PickDatabase();
    if (path.isEmpty())
        return;
    const DataLoadResult result = LoadBackOfficeOrders(path.toStdString());
    // The loader has finished by now, and success shows nothing.
    if (!result.ok)
        ShowMessage(result.error);
}

void DlgLoadData::OnLoadTrades()
{
    const QString path = PickDatabase();
    if (path.isEmpty())
        return;
    const DataLoadResult result = LoadBackOfficeTrades(path.toStdString());
    if (!result.ok)
        ShowMessage(result.error);
}
