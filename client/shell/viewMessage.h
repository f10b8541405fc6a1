#pragma once

#include <QWidget>

class QMdiArea;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct itemMail;

// The message list: one top-level tree item per mail of the day, newest first, bold
// while unread, its body lines as children; the buttons clear the unread alert, open
// the compose window and answer the selected mail.
class viewMessage : public QWidget
{
public:
    // `area` is where the compose windows open.
    viewMessage(QMdiArea* area, QWidget* parent = nullptr);

    // Merges the tree with the mail list: new mails are inserted at their place,
    // the items of kept mails stay (with their expansion and selection), the items
    // past the end of the list go.
    void SyncMailTree();

    void OnNew();
    void OnReply();
    void OnClearAlert();
    // A click on an item marks its mail read.
    void OnClickTree(QTreeWidgetItem* item);

    QTreeWidget* Tree() const { return m_tree; }

private:
    void FillMailItem(QTreeWidgetItem* item, itemMail* mail);
    static void UpdateUnreadMark(QTreeWidgetItem* item, const itemMail* mail);
    static itemMail* MailOf(const QTreeWidgetItem* item);

    QMdiArea* m_area;
    QTreeWidget* m_tree;
    QPushButton* m_clear;
    QPushButton* m_new;
    QPushButton* m_reply;
};
