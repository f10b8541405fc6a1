#pragma once

#include <QDialog>

class QLineEdit;
class SecInfoFlagBoxes;

// "Add New Symbol": a security record for a symbol the client has none of, sent to the
// order server with every field (2030 sub-code 2 and a final 1). The screen's row
// comes with the server's answer.
class dlgAdmSecInfoNewSymbol : public QDialog
{
public:
    // The record's symbol holds at most this many characters.
    static constexpr int kSymbolMax = 25;

    explicit dlgAdmSecInfoNewSymbol(QWidget* parent = nullptr);

    // OK: refused with a message while the symbol is stored already; sent when the
    // order connection is logged on; the dialog then closes either way.
    void OnOk();

    SecInfoFlagBoxes& Details() const { return *m_details; }

private:
    QLineEdit* m_symbol = nullptr;
    SecInfoFlagBoxes* m_details = nullptr;
};
