#pragma once

#include "client/market/news/NewsLook.h"

#include <QString>

#include <functional>

class DlgNewsConfigure;
class QWidget;

// The news settings dialog as the news list runs it: DlgNewsConfigure filled with the
// list's look, modal; on OK the look and the chosen default group are taken back (the
// dialog itself stores keywords, groups and NEWS/DEFAULT). True on OK.
using NewsConfigureRunner = std::function<bool(QWidget* parent, NewsLook& look, QString& defaultGroup)>;

bool RunNewsConfigure(QWidget* parent, NewsLook& look, QString& defaultGroup);
// Replaces what RunNewsConfigure runs and returns the one it replaces; an empty runner
// runs the dialog.
NewsConfigureRunner SetNewsConfigureRunner(NewsConfigureRunner runner);
// How the dialog is run (exec by default; tests answer it): the dialog's result code.
std::function<int(DlgNewsConfigure&)>& NewsConfigureDialogExec();
