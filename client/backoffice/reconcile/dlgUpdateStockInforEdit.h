#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

// "Update Stock Infor": one corporate action typed by the user. Closes with OK only
// through Commit, and only with an old symbol.
class dlgUpdateStockInforEdit : public QDialog
{
public:
    explicit dlgUpdateStockInforEdit(QWidget* parent = nullptr);

    // The values shown at start.
    void SetValues(const QString& oldSymbol, const QString& newSymbol, int oldShares, int newShares);
    void OnCommit();

    // Taken by Commit.
    QString oldSymbol, newSymbol;
    int oldShares = 1, newShares = 1;

    QLineEdit* Edit(const char* id) const;

private:
    QLineEdit* AddEdit(const char* id, bool upperCase);
};
