#include "ui/grid/CInPlaceEdit.h"

#include "ui/grid/CGridCtrl.h"
#include "ui/grid/EditorSupport.h"
#include "ui/grid/GV_ITEM.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>

#include <algorithm>

namespace {

// One end at a time for every editor: the report can move the focus, and a focus loss
// must not report a second time while the first report runs.
bool s_ending = false;

} // namespace

CInPlaceEdit::CInPlaceEdit(QWidget* parent, QRect rect, Qt::Alignment alignment, int id, int row, int col, const QString& initText,
                           uint32_t firstChar)
    : QLineEdit(parent)
    , m_id(id)
    , m_row(row)
    , m_column(col)
    , m_initText(initText)
    , m_exitOnArrows(firstChar != VK_LBUTTON)
    , m_rect(rect)
{
    setObjectName(QStringLiteral("InPlaceEdit"));
    setAlignment(alignment | Qt::AlignVCenter);
    setGeometry(rect);
    setText(initText);
    show();
    setFocus(Qt::OtherFocusReason);
    StartEditWith(*this, firstChar, false);
}

bool CInPlaceEdit::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->accept();
            return true;
        }
    }
    // Tab and Shift+Tab end the edit instead of moving the focus along the window.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (IsEditExitKey(key) && (m_exitOnArrows || event->modifiers() & Qt::ControlModifier)) {
        LeaveWith(key);
        return;
    }
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
        LeaveWith(key);
        return;
    case Qt::Key_Enter:
        LeaveWith(Qt::Key_Return);
        return;
    case Qt::Key_Escape:
        setText(m_initText);
        LeaveWith(Qt::Key_Escape);
        return;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
    if (!event->text().isEmpty())
        Grow();
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The editor's own context menu takes the focus for a moment; that is no leaving.
    if (event->reason() != Qt::PopupFocusReason)
        EndEdit();
}

void CInPlaceEdit::LeaveWith(int key)
{
    m_lastChar = key;
    if (CGridCtrl* grid = OwnerGrid(this))
        grid->setFocus(Qt::OtherFocusReason);
    // Without an active window no focus moves, so the edit ends here.
    EndEdit();
}

void CInPlaceEdit::EndEdit()
{
    if (s_ending || m_ended)
        return;
    s_ending = true;
    m_ended = true;

    GV_ITEM item;
    item.mask = GVIF_TEXT | GVIF_PARAM;
    item.row = m_row;
    item.col = m_column;
    item.strText = text();
    item.lParam = m_lastChar;
    CGridCtrl* grid = OwnerGrid(this);
    if (grid)
        grid->OnEndInPlaceEdit(item);

    if (hasFocus() && grid)
        grid->setFocus(Qt::OtherFocusReason);
    hide();
    deleteLater();
    s_ending = false;
}

void CInPlaceEdit::Grow()
{
    const int wanted = QFontMetrics(font()).horizontalAdvance(text() + QStringLiteral("  "));
    if (wanted <= m_rect.width())
        return;
    const int clientRight = parentWidget() ? parentWidget()->width() : m_rect.left() + wanted;
    m_rect.setWidth(std::max(m_rect.width(), std::min(wanted, clientRight - m_rect.left())));
    setGeometry(m_rect);
}
