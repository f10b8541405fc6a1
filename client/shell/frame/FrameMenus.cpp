/*
 * Builds the two caption pop-ups and runs them through one replaceable function. Each action
 * carries its command id as a property, so a run hands back a plain number instead of an action.
 */
#include "client/shell/frame/FrameMenus.h"

#include "client/shell/MainMenuTable.h"
#include "client/shell/frame/FrameCommands.h"
#include "ui/UIResources.h"

#include <QAction>
#include <QMenu>

namespace {

constexpr const char* kLinkTexts[kLinkGroupCount] = {"None", "Red", "Yellow", "Green", "Orange", "Blue", "Purple", "All"};

QAction* AddItem(QMenu* menu, int id, const char* text)
{
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setProperty(kCommandIdProperty, id);
    return action;
}

} // namespace

QMenu* CreateWindowLinkMenu(QWidget* parent)
{
    auto* menu = new QMenu(QStringLiteral("WindowLink"), parent);
    for (int group = 0; group < kLinkGroupCount; ++group) {
        // Link commands are consecutive, so group 4 gets 33319 + 4 = 33323, LinkOrange; kLinkTexts
        // must keep that same order.
        QAction* action = AddItem(menu, int(FrameCommand::LinkNone) + group, kLinkTexts[group]);
        if (const QPixmap* mark = UIResources::GetInstance().GetLinkColorBitmap(group); mark && !mark->isNull())
            action->setIcon(QIcon(*mark));
    }
    return menu;
}

QMenu* CreateTitleMenu(QWidget* parent, bool detachEnabled)
{
    auto* menu = new QMenu(QStringLiteral("TitleMenu"), parent);
    AddItem(menu, int(FrameCommand::DetachWindow), "Detach Window")->setEnabled(detachEnabled);
    AddItem(menu, int(FrameCommand::AttachWindow), "Attach Window")->setEnabled(!detachEnabled);
    return menu;
}

FrameMenuRunner& FrameMenuRun()
{
    // One shared runner, handed out by reference: assigning to it changes what later RunFrameMenu
    // calls do.
    static FrameMenuRunner runner = [](QMenu& menu, QPoint point) {
        const QAction* chosen = menu.exec(point);
        // A dismissed menu gives a null action; 0 lies outside the command range.
        return chosen ? chosen->property(kCommandIdProperty).toInt() : 0;
    };
    return runner;
}

int RunFrameMenu(QMenu& menu, QPoint point)
{
    return FrameMenuRun()(menu, point);
}
