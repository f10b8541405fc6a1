#include "ui/controls/CKWListBox.h"

#include "ui/GdiQt.h"

#include <QPainter>
#include <QScrollBar>

CKWListBox::CKWListBox(QWidget* parent) : QListWidget(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, ToQColor(kFrame));
    setPalette(colours);
    setFont(ToQFont(LogFont{"Tahoma", 15, 0, 400, 0, 0}));
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CKWListBox::Create(const QRect& rect, QWidget* parent, int id)
{
    if (!parent)
        return false;
    m_nID = id;
    setParent(parent);
    setGeometry(rect);
    show();
    return true;
}

void CKWListBox::SetCustomScrollBar(bool on)
{
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

int CKWListBox::AddString(const QString& text)
{
    auto* item = new QListWidgetItem(text);
    item->setSizeHint(QSize(0, kItemHeight));
    addItem(item);
    viewport()->update();
    return count() - 1;
}

int CKWListBox::GetTopIndex() const
{
    return count() == 0 ? 0 : verticalScrollBar()->value();
}

void CKWListBox::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QRect client = viewport()->rect();
    painter.fillRect(client, ToQColor(kBackground));
    painter.setClipRect(client);

    if (client.height() < kItemHeight * count())
        m_nScrollFlags |= 2;
    else
        m_nScrollFlags &= ~2;

    painter.setFont(font());
    painter.setPen(ToQColor(kText));
    QRect item(0, 0, client.width(), kItemHeight);
    for (int row = GetTopIndex(); row < count() && item.top() < client.height(); ++row) {
        const QListWidgetItem* entry = this->item(row);
        if (entry->isSelected())
            painter.fillRect(item, ToQColor(kSelected));
        // Top-aligned in the inner rectangle, one line per line of the text.
        painter.drawText(item.adjusted(5, 5, -10, -5), Qt::AlignLeft | Qt::AlignTop, entry->text());
        item.translate(0, kItemHeight);
    }

    if (!(m_nScrollFlags & 2)) {
        painter.fillRect(QRect(item.left(), item.top(), item.width(), 1), ToQColor(kFrame));
        painter.fillRect(QRect(0, item.top() + 1, client.width(), client.height() - item.top() - 1),
                         ToQColor(kBelowItems));
    }
}
