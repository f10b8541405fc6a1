/*
 * Replaces the English text of widgets, menu items and frame titles with the text of a language
 * key. The key setters look the text up first and write only when it is not empty, so an
 * untranslated key leaves the English text standing. Menu items are found by the command id that
 * the menu tables store as a property on each action, pop-ups by their position.
 */
#include "client/shell/LangUi.h"

#include "client/shell/MainMenuTable.h"
#include "core/Globalization.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMetaProperty>
#include <QWidget>

namespace {

// The language text with its affix; empty when the language has none.
QString LangTextWithAffix(std::string_view key, std::string_view affix, bool before)
{
    const std::string text = GetLangText(key);
    // Returning before the affix is joined keeps a bare affix such as "  1" from replacing the
    // English text.
    if (text.empty())
        return {};
    const QString a = QString::fromUtf8(affix.data(), qsizetype(affix.size()));
    const QString t = QString::fromStdString(text);
    return before ? a + t : t + a;
}

void SetActionText(QAction* action, const QString& text)
{
    if (action && !text.isEmpty())
        action->setText(text);
}

} // namespace

void SetWndLangText(QWidget* window, std::string_view key)
{
    SetWndLangTextAffix(window, key, {}, false);
}

void SetWndLangTextAffix(QWidget* window, std::string_view key, std::string_view affix, bool before)
{
    const QString text = LangTextWithAffix(key, affix, before);
    if (!window || text.isEmpty())
        return;
    // Buttons, labels and edits show their text; dialogs and frames their title.
    const QMetaProperty property = window->metaObject()->property(window->metaObject()->indexOfProperty("text"));
    // A class without a "text" property gives index -1 and so an invalid property, which sends the
    // text to the window title.
    if (property.isValid() && property.isWritable())
        property.write(window, text);
    else
        window->setWindowTitle(text);
}

QAction* FindMenuAction(QMenu* menu, int commandId)
{
    if (!menu)
        return nullptr;
    for (QAction* action : menu->actions()) {
        // An action that opens a sub-menu is searched through and never matched itself. A plain
        // item without the id property reads as 0, so command id 0 would match it.
        if (action->menu()) {
            if (QAction* found = FindMenuAction(action->menu(), commandId))
                return found;
        } else if (!action->isSeparator() && action->property(kCommandIdProperty).toInt() == commandId) {
            return action;
        }
    }
    return nullptr;
}

void SetMenuLangText(QMenu* menu, int commandId, std::string_view key)
{
    SetActionText(FindMenuAction(menu, commandId), LangTextWithAffix(key, {}, false));
}

void SetMenuLangTextAffix(QMenu* menu, int commandId, std::string_view key, std::string_view affix, bool before)
{
    SetActionText(FindMenuAction(menu, commandId), LangTextWithAffix(key, affix, before));
}

void SetMenuPopupLangText(QMenuBar* bar, int position, std::string_view key)
{
    if (bar && position >= 0 && position < bar->actions().size())
        SetActionText(bar->actions().at(position), LangTextWithAffix(key, {}, false));
}

void SetMenuPopupLangText(QMenu* menu, int position, std::string_view key)
{
    // The position counts every action of the menu from 0, separators included.
    if (menu && position >= 0 && position < menu->actions().size())
        SetActionText(menu->actions().at(position), LangTextWithAffix(key, {}, false));
}

void SetFrameLangTitle(QWidget* frame, std::string_view key, int number)
{
    const std::string text = GetLangText(key);
    if (!frame || text.empty())
        return;
    QString title = QString::fromStdString(text);
    if (number > 0)
        title += QStringLiteral(" %1").arg(number);
    frame->setWindowTitle(title);
}

void ApplyActionLangText(QAction* action)
{
    // The action must not be null here. One without a key reads as an empty text and is left
    // alone.
    const QString key = action->property(kLangKeyProperty).toString();
    if (key.isEmpty())
        return;
    const std::string k = key.toStdString();
    const std::string affix = action->property(kAffixProperty).toString().toStdString();
    // An action without the affix properties reads as an empty affix placed after the text, which
    // leaves the text bare.
    SetActionText(action, LangTextWithAffix(k, affix, action->property(kAffixBeforeProperty).toBool()));
}
