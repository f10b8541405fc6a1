/*
 * Runs one drop-down edit of a grid cell, from the constructor that fills and opens the list to
 * the single report in EndEdit. Keys reach OnEditKeyDown and OnEditKeyUp from the list itself or
 * from its edit part, and those that finish the edit go through LeaveWith. Loss of focus and, in a
 * pick-only list, a choice call EndEdit directly. Several of these can happen for one action, so
 * m_ended lets just the first report.
 */
#include "ui/grid/CGridComboList.h"

#include "ui/SystemMetrics.h"
#include "ui/grid/CGridComboEdit.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/EditorSupport.h"
#include "ui/grid/GV_ITEM.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>

#include <algorithm>

namespace {

bool IsLeaveKey(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

} // namespace

CGridComboList::CGridComboList(QWidget* parent, QRect rect, uint32_t style, int id, int row, int col, COLORREF textColour,
                               COLORREF backColour, const QStringList& options, const QString& initText, uint32_t firstChar)
    : QComboBox(parent)
    , m_initText(initText)
    , m_id(id)
    , m_row(row)
    , m_column(col)
    , m_textColour(textColour)
    , m_backColour(backColour)
{
    setObjectName(QStringLiteral("GridComboList"));
    const bool editable = style != CBS_DROPDOWNLIST;
    if (editable) {
        m_edit = new CGridComboEdit(this);
        setLineEdit(m_edit);
        // Enter in an editable combo box would otherwise add the typed text to the options.
        setInsertPolicy(QComboBox::NoInsert);
        setCompleter(nullptr);
    }
    setMaxVisibleItems(kLines);
    addItems(options);
    if (parent)
        setFont(parent->font());
    setGeometry(rect);

    // Picks the first option that begins with the cell's text, ignoring case: "re" finds "Red".
    // Without a match the index is -1, and an editable list then shows the text itself.
    m_initIndex = findText(initText, Qt::MatchStartsWith);
    setCurrentIndex(m_initIndex);
    if (m_initIndex < 0 && editable)
        setEditText(initText);
    show();
    showPopup();
    setFocus(Qt::OtherFocusReason);
    // The signal is connected only after the initial setCurrentIndex, which would otherwise end
    // the edit as it opens.
    if (editable)
        StartEditWith(*m_edit, firstChar, true);
    else
        connect(this, &QComboBox::currentIndexChanged, this, [this] { EndEdit(); });
}

int CGridComboList::GetDroppedWidth() const
{
    const QFontMetrics metrics(view() ? view()->font() : font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    // With a widest option of 90, a scroll bar of 16 and a "0" of 7 the width is 113; a widest
    // option of 190 would need 213 and is cut to 200.
    const int wanted = widest + ScrollBarExtent(this) + metrics.horizontalAdvance(QStringLiteral("0"));
    return std::min(wanted, kMaxDropWidth);
}

QString CGridComboList::Text() const
{
    if (m_edit)
        return m_edit->text();
    // A pick-only list with nothing chosen reports the cell's old text, so leaving it does not
    // blank a text that matches no option.
    return currentIndex() < 0 ? m_initText : currentText();
}

void CGridComboList::showPopup()
{
    if (view())
        view()->setMinimumWidth(GetDroppedWidth());
    QComboBox::showPopup();
}

bool CGridComboList::event(QEvent* event)
{
    // Accepting the override makes Qt deliver the key here as a normal press instead of firing a
    // window shortcut bound to it.
    if (event->type() == QEvent::ShortcutOverride && IsLeaveKey(static_cast<QKeyEvent*>(event)->key())) {
        event->accept();
        return true;
    }
    // Tab and Shift+Tab end the edit instead of moving the focus along the window.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            if (event->type() == QEvent::KeyPress)
                keyPressEvent(key);
            else
                keyReleaseEvent(key);
            return true;
        }
    }
    return QComboBox::event(event);
}

void CGridComboList::keyPressEvent(QKeyEvent* event)
{
    OnEditKeyDown(event);
    if (!event->isAccepted())
        QComboBox::keyPressEvent(event);
}

void CGridComboList::keyReleaseEvent(QKeyEvent* event)
{
    OnEditKeyUp(event);
    if (!event->isAccepted())
        QComboBox::keyReleaseEvent(event);
}

void CGridComboList::OnEditKeyDown(QKeyEvent* event)
{
    const int key = event->key();
    if (IsEditExitKey(key) && event->modifiers() & Qt::ControlModifier) {
        event->accept();
        LeaveWith(key);
        return;
    }
    if (IsLeaveKey(key)) {
        // Tab, Enter and Escape act on release.
        m_pressedKey = key;
        event->accept();
        return;
    }
    event->ignore();
}

void CGridComboList::OnEditKeyUp(QKeyEvent* event)
{
    const int key = event->key();
    if (!IsLeaveKey(key) || key != m_pressedKey || event->isAutoRepeat()) {
        event->ignore();
        return;
    }
    event->accept();
    m_pressedKey = 0;
    if (key == Qt::Key_Escape)
        RestoreInitial();
    // Both Enter keys are reported as Key_Return, so the grid has one code to handle.
    LeaveWith(key == Qt::Key_Enter ? int(Qt::Key_Return) : key);
}

void CGridComboList::RestoreInitial()
{
    // In a pick-only list the index change would otherwise call EndEdit at once, with m_lastChar
    // still 0 instead of Escape.
    const QSignalBlocker quiet(this);
    setCurrentIndex(m_initIndex);
    if (m_edit)
        m_edit->setText(m_initText);
    else if (m_initIndex < 0)
        setCurrentIndex(-1);
}

void CGridComboList::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // The drop-down takes the focus while open; only an editable list ends on leaving.
    if (m_edit && event->reason() != Qt::PopupFocusReason && !m_edit->hasFocus() && !(view() && view()->isVisible()))
        EndEdit();
}

void CGridComboList::LeaveWith(int key)
{
    // Stored before the focus moves, because the focus loss can itself call EndEdit, which reports
    // this key.
    m_lastChar = key;
    if (CGridCtrl* grid = OwnerGrid(this))
        grid->setFocus(Qt::OtherFocusReason);
    // Without an active window no focus moves, so the edit ends here.
    EndEdit();
}

void CGridComboList::EndEdit()
{
    if (m_ended)
        return;
    // Set before the report, since the grid's handling and hide() can move the focus and lead back
    // here.
    m_ended = true;

    GV_ITEM item;
    item.mask = GVIF_TEXT | GVIF_PARAM;
    item.row = m_row;
    item.col = m_column;
    item.strText = Text();
    item.lParam = m_lastChar;
    CGridCtrl* grid = OwnerGrid(this);
    if (grid)
        grid->OnEndInPlaceEdit(item);

    hidePopup();
    hide();
    // Deletion waits for the event loop because a key, focus or signal handler of this object may
    // still be running.
    deleteLater();
}
