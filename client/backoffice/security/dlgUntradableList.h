#pragma once

#include "records/Notifier.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CGridCtrl;
class QLineEdit;
class QPushButton;

// The firm's restricting symbol list on the order server (an untradable list, or a
// tradeable one: the server names the kind), kept through order message 2005: sub-code 1
// asks for it, 2 adds a symbol, 3 removes symbols, 4 removes them all. The rows come
// from the server's list, from Add and from Load File; the dialog never removes a row
// because of a server message.
//
// Command 32942 runs it through RunUntradableList, which keeps it in
// UntradableListSlot while its window exists. A firm-level manager may look, find,
// sort and save, but not change the list.
class dlgUntradableList : public QDialog
{
public:
    enum ControlId
    {
        kGridId = 1479,
        kSymbol = 1449,
        kFind = 1480,
        kAdd = 1405,
        kRemove = 1478,
        kRemoveAll = 1037,
        kSort = 1311,
        kLoadFile = 1481,
        kSaveFile = 1482,
    };
    // Symbols one Remove takes.
    static constexpr int kRemoveMax = 201;

    explicit dlgUntradableList(QWidget* parent = nullptr);
    ~dlgUntradableList() override;

    CGridCtrl* Grid() const { return m_grid; }
    QPushButton* Button(int id) const;
    // The files Load File reads and Save File writes; ask with a file dialog unless set.
    std::function<QString()> pickLoadFile;
    std::function<QString()> pickSaveFile;

    // A symbol of the server's list: one more row. 1.
    int AddSymbol(std::string_view symbol);
    // The list's kind: 1 untradable, anything else tradeable.
    void SetListKind(int kind);

    void RequestList();
    void OnAdd();
    void OnRemove();
    void OnRemoveAll();
    void OnSort();
    void OnFind();
    void OnLoadFile();
    void OnSaveFile();

    // The packets of a remove (2005 sub-code 3) of the symbols, each within one packet.
    static std::vector<std::vector<uint8_t>> BuildRemoveRequests(const std::vector<std::string>& symbols);

private:
    // Whether the user may change the list (a firm-level manager may not).
    static bool MayChange();
    void AppendRow(const QString& symbol);
    void SendAdd(const std::string& symbol);
    void SendRemoveAll();

    CGridCtrl* m_grid = nullptr;
    QLineEdit* m_symbol = nullptr;
    ListenerScope<int> m_kindListener;
    ListenerScope<std::string_view> m_addedListener;
};

// The open dialog; null while none is open.
extern dlgUntradableList* UntradableListSlot;

// Command 32942 once the application's rights check passed: the dialog, modally;
// nothing while one is open.
void RunUntradableList(QWidget* parent);
