#pragma once

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class MultiLineEdit;
class QPushButton;

// The compose form: recipient (typed, or a group for managers and administrators),
// title and body; Send checks the mail and hands it to the order server as request
// 2011, Cancel closes the window.
class viewMsgEdit : public QWidget
{
public:
    static constexpr int kMaxBody = 1020;
    static constexpr int kMaxTitle = 49;
    static constexpr int kMaxAddress = 20;

    explicit viewMsgEdit(QWidget* parent = nullptr);

    // The groups a user may address: none for a plain trader; "ALL" for the others
    // and, at firm level, "ALL:" with each branch's short name.
    void FillRecipients();
    // Sends the mail when it passes the checks, then closes the window. False, with a
    // message and the form unchanged, when a check fails.
    bool OnSend();
    void OnCancel();
    void PrepareReply(const QString& from, const QString& title, const QString& body);

    QComboBox* To() const { return m_to; }
    QLineEdit* Title() const { return m_title; }
    MultiLineEdit* Body() const { return m_body; }

    // Closes the window that hosts the form (queued).
    std::function<void()> onClose;

private:
    QComboBox* m_to;
    QLineEdit* m_title;
    MultiLineEdit* m_body;
    QPushButton* m_send;
    QPushButton* m_cancel;
};
