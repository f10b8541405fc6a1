/*
 * Shows the client's mail list as a tree and keeps the unread state of the two in step. Each
 * top-level item carries the address of its mail, which is how clicks and replies find their way
 * back to the record. SyncMailTree walks the list and the tree side by side and builds items only
 * where they differ. Reading or clearing changes the flag in the mail itself and then reports it
 * to ClientConfig. New and Reply open compose windows in the MDI area.
 */
#include "client/shell/viewMessage.h"

#include "client/shell/frmMsgEdit.h"
#include "core/ClientConfig.h"
#include "core/Globalization.h"
#include "core/text/TextCursor.h"
#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "records/itemMail.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTreeWidget>

#include <cstring>

namespace {

QString ButtonText(const char* key, const char* english)
{
    return QString::fromStdString(GetLangTextDef(key, english));
}

// Decodes UTF-8. The length is passed on because a view need not end in a null.
QString Latin(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

viewMessage::viewMessage(QMdiArea* area, QWidget* parent)
    : QWidget(parent), m_area(area), m_tree(new QTreeWidget(this)),
      m_clear(new QPushButton(ButtonText("clear_alert", "Clear New Chat Alert"), this)),
      m_new(new QPushButton(ButtonText("new", "New"), this)), m_reply(new QPushButton(ButtonText("reply", "Reply"), this))
{
    setObjectName(QStringLiteral("viewMessage"));
    m_tree->setObjectName(QStringLiteral("1256"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_clear->setObjectName(QStringLiteral("1262"));
    m_new->setObjectName(QStringLiteral("1045"));
    m_reply->setObjectName(QStringLiteral("1260"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_clear);
    buttons->addWidget(m_new);
    buttons->addWidget(m_reply);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);

    connect(m_clear, &QPushButton::clicked, this, &viewMessage::OnClearAlert);
    connect(m_new, &QPushButton::clicked, this, &viewMessage::OnNew);
    connect(m_reply, &QPushButton::clicked, this, &viewMessage::OnReply);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { OnClickTree(item); });
    SyncMailTree();
}

// The item stores the mail's address as a number and does not own the mail, so the pointer is good
// only while the mail stays in the list. An item without data gives null.
itemMail* viewMessage::MailOf(const QTreeWidgetItem* item)
{
    return reinterpret_cast<itemMail*>(item->data(0, Qt::UserRole).value<quintptr>());
}

// Walks from the tail, where the newest mail is, with `current` as the matching place in the tree.
// With mails C, B, A and a tree of B, A, C is inserted at 0, then B and A match at 1 and 2 and
// keep their items. The list stays locked for the whole walk.
void viewMessage::SyncMailTree()
{
    Intlist& mails = GetClientConfig().mailList;
    mails.Lock();
    IntlistNode* node = nullptr;
    mails.GetTail(node);
    int current = 0; // index of the current top-level item; past the end when none
    for (; node; Intlist::GetPrev(node)) {
        auto* mail = node->ValueAs<itemMail>();
        if (current >= m_tree->topLevelItemCount()) {
            auto* item = new QTreeWidgetItem;
            m_tree->addTopLevelItem(item);
            FillMailItem(item, mail);
            // Keeps `current` past the end, so the remaining mails are appended too.
            current = m_tree->topLevelItemCount();
            continue;
        }
        QTreeWidgetItem* item = m_tree->topLevelItem(current);
        if (MailOf(item) == mail) {
            UpdateUnreadMark(item, mail);
            ++current;
            continue;
        }
        auto* inserted = new QTreeWidgetItem;
        m_tree->insertTopLevelItem(current, inserted);
        FillMailItem(inserted, mail);
        ++current; // the new item stands before the current one
    }
    mails.Unlock();
    // `current` now equals the number of mails, and what lies behind it is left over. With a tree
    // of C, B, A and mails C, A, a new item for A goes in at 1 and the old B and A are deleted
    // here.
    while (m_tree->topLevelItemCount() > current)
        delete m_tree->takeTopLevelItem(current);
    if (QTreeWidgetItem* first = m_tree->topLevelItem(0))
        m_tree->scrollToItem(first, QAbstractItemView::PositionAtTop);
}

void viewMessage::FillMailItem(QTreeWidgetItem* item, itemMail* mail)
{
    const std::string date = mail->date ? GetMarketTimer().FormatDateTime(static_cast<std::time_t>(mail->date)) : std::string();
    // All four texts go into one arg() call, which replaces the markers in a single pass, so a
    // "%1" inside a title stays as it is. strnlen bounds the title in case it fills its array
    // without a null.
    item->setText(0, QStringLiteral("%1 From:%2 To:%3 %4")
                         .arg(QString::fromStdString(date), Latin(mail->From()), Latin(mail->To()),
                              Latin({mail->title, strnlen(mail->title, sizeof mail->title)})));
    const std::string body = mail->Body();
    TextCursor lines(body);
    while (const std::optional<std::string_view> line = lines.NextLine())
        item->addChild(new QTreeWidgetItem(QStringList{Latin(*line)}));
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(mail)));
    item->setExpanded(true);
    UpdateUnreadMark(item, mail);
}

void viewMessage::UpdateUnreadMark(QTreeWidgetItem* item, const itemMail* mail)
{
    QFont font = item->font(0);
    // Bit 0x2 of the flag means unread.
    font.setBold((mail->flag & 0x2) != 0);
    item->setFont(0, font);
}

void viewMessage::OnClickTree(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // A click on a body line counts for the mail above it.
    while (item->parent())
        item = item->parent();
    itemMail* mail = MailOf(item);
    if (!mail)
        return;
    // Clears the unread bit alone: a flag of 3 becomes 1. This comes before the config calls,
    // which need the new state.
    mail->flag &= ~0x2u;
    UpdateUnreadMark(item, mail);
    ClientConfig& config = GetClientConfig();
    config.MarkMailFlag(*mail);
    config.UpdateUnreadFlag();
}

void viewMessage::OnClearAlert()
{
    ClientConfig& config = GetClientConfig();
    config.unreadMail = 0;
    config.mailList.Lock();
    IntlistNode* node = nullptr;
    for (config.mailList.GetHead(node); node; Intlist::GetNext(node)) {
        auto* mail = node->ValueAs<itemMail>();
        // Only mails that are still unread are changed and reported; the others need no
        // MarkMailFlag call.
        if (mail->flag & 0x2) {
            mail->flag &= ~0x2u;
            config.MarkMailFlag(*mail);
        }
    }
    config.mailList.Unlock();
    config.unreadMail = 0;
}

void viewMessage::OnNew()
{
    // One window at a time for new mails: the slot empties when that window is destroyed, and
    // until then the button does nothing.
    if (ComposeSlot || !m_area)
        return;
    ComposeSlot = new frmMsgEdit(m_area);
}

// Answers the mail of the current item, which may be one of its body lines. Several replies can be
// open at once, since the slot is not consulted.
void viewMessage::OnReply()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || !m_area)
        return;
    while (item->parent())
        item = item->parent();
    const itemMail* mail = MailOf(item);
    if (!mail)
        return;
    auto* reply = new frmMsgEdit(m_area);
    reply->PrepareReply(Latin(mail->From()), Latin({mail->title, strnlen(mail->title, sizeof mail->title)}),
                        Latin(mail->Body()));
}
