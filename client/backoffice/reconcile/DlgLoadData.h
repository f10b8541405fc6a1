#pragma once

#include <QDialog>
#include <QString>

#include <functional>

// "Load Data": replaces the client's orders or trades with those of a back-office
// database file.
class DlgLoadData : public QDialog
{
public:
    explicit DlgLoadData(QWidget* parent = nullptr);

    void OnLoadOrders(); // 1378
    void OnLoadTrades(); // 1379

    // Stand-in for the file dialog (tests): the chosen path, empty when cancelled.
    std::function<QString()> pickDatabase;

private:
    QString PickDatabase();
};
