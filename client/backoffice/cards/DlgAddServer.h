#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

// "Add Server": an entry dialog for one server line (address, port, note). OK checks
// the address length (3 to 20 characters), the note length (at most 20) and the port
// (a whole number from 1 to 65535).
class DlgAddServer : public QDialog
{
public:
    explicit DlgAddServer(QWidget* parent = nullptr);

    QString Address() const { return m_result.address; }
    QString Port() const { return m_result.port; }
    QString Note() const { return m_result.note; }

    void accept() override;

private:
    struct Result
    {
        QString address, port, note;
    };

    bool AddressFits() const;
    bool NoteFits() const;

    QLineEdit* m_address;
    QLineEdit* m_port;
    QLineEdit* m_note;
    Result m_result;
};
