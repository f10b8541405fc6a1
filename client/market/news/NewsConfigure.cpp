/*
 * Runs the news settings for a NewsLook and a default group, through two replaceable hooks.
 * RunNewsConfigure calls the installed runner if there is one, else RunDialog, which fills the
 * dialog, executes it through NewsConfigureDialogExec() and copies the result back.
 */
#include "client/market/news/NewsConfigure.h"

#include "client/market/news/DlgNewsConfigure.h"

namespace {

bool RunDialog(QWidget* parent, NewsLook& look, QString& defaultGroup)
{
    DlgNewsConfigure::Fields fields;
    fields.background = look.listBack;
    fields.newText = look.newText;
    fields.readText = look.readText;
    fields.keywordText = look.keywordText;
    fields.storyBackground = look.storyBack;
    fields.storyText = look.storyText;
    fields.gridFont = look.gridFont;
    fields.newsFont = look.storyFont;
    DlgNewsConfigure dialog(fields, parent);
    // Both in-out arguments are written only after this test, so a cancelled dialog leaves them as
    // they were.
    if (NewsConfigureDialogExec()(dialog) != QDialog::Accepted)
        return false;
    const DlgNewsConfigure::Fields& result = dialog.Result();
    look.listBack = result.background;
    look.newText = result.newText;
    look.readText = result.readText;
    look.keywordText = result.keywordText;
    look.storyBack = result.storyBackground;
    look.storyText = result.storyText;
    look.gridFont = result.gridFont;
    look.storyFont = result.newsFont;
    defaultGroup = dialog.DefaultGroup();
    return true;
}

NewsConfigureRunner& Runner()
{
    static NewsConfigureRunner runner;
    return runner;
}

} // namespace

bool RunNewsConfigure(QWidget* parent, NewsLook& look, QString& defaultGroup)
{
    if (Runner())
        return Runner()(parent, look, defaultGroup);
    return RunDialog(parent, look, defaultGroup);
}

NewsConfigureRunner SetNewsConfigureRunner(NewsConfigureRunner runner)
{
    // A moved-from std::function has an unspecified value, so the slot is assigned anew right
    // after.
    NewsConfigureRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}

std::function<int(DlgNewsConfigure&)>& NewsConfigureDialogExec()
{
    // Callers replace this by assigning to the returned reference; an empty function would throw
    // when RunDialog calls it.
    static std::function<int(DlgNewsConfigure&)> exec = [](DlgNewsConfigure& dialog) { return dialog.exec(); };
    return exec;
}
