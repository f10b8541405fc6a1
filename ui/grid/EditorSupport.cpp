/*
 * Brings a new editor into its starting state by replaying the input that opened it, and answers
 * two questions editors have about leaving and about their grid. `firstChar` mixes characters and
 * Qt key codes in one number; they cannot collide, since Qt's special keys start at 0x01000000,
 * above the last Unicode code point.
 */
#include "ui/grid/EditorSupport.h"

#include "ui/grid/CGridCtrl.h"

#include "ui/grid/GridDefs.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

void Type(QLineEdit& edit, int key, const QString& text)
{
    // Straight to the editor's own handlers: a key it does not take must not travel
    // on to the grid, which would open another editor.
    QKeyEvent typed(QEvent::KeyPress, key, Qt::NoModifier, text);
    // `event` is public in `QObject` but may be protected in an editor class; the virtual call
    // still reaches that class's override.
    static_cast<QObject&>(edit).event(&typed);
}

void TypeCharacter(QLineEdit& edit, uint32_t character)
{
    const char32_t code = char32_t(character);
    // No real key is named, so the editor acts on the text alone.
    Type(edit, Qt::Key_unknown, QString::fromUcs4(&code, 1));
}

} // namespace

void StartEditWith(QLineEdit& edit, uint32_t firstChar, bool typeTabAndSpace)
{
    switch (firstChar) {
    case VK_LBUTTON:
    case '\r':
    case Qt::Key_Return:
        edit.deselect();
        edit.setCursorPosition(int(edit.text().size()));
        return;
    case '\b':
        edit.deselect();
        edit.setCursorPosition(int(edit.text().size()));
        Type(edit, Qt::Key_Backspace, QStringLiteral("\b"));
        return;
    case '\t':
    case ' ':
        edit.selectAll();
        if (typeTabAndSpace)
            TypeCharacter(edit, firstChar);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        edit.selectAll();
        return;
    default:
        edit.selectAll();
        // The selection makes the typed character replace the text: 'a' on "123" leaves "a".
        TypeCharacter(edit, firstChar);
        return;
    }
}

// Home and End are left out, although `StartEditWith` knows them.
bool IsEditExitKey(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Left:
        return true;
    default:
        return false;
    }
}

CGridCtrl* OwnerGrid(QWidget* editor)
{
    for (QWidget* w = editor ? editor->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* grid = qobject_cast<CGridCtrl*>(w))
            return grid;
    }
    return nullptr;
}
