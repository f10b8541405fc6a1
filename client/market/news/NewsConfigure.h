#pragma once

#include "client/market/news/NewsLook.h"

#include <QString>

#include <functional>

class QWidget;

// The news settings dialog as the news list runs it: filled with the list's look,
// modal; on OK the look and the chosen default group are taken back (the dialog
// itself stores keywords, groups and NEWS/DEFAULT). True on OK.
using NewsConfigureRunner = std::function<bool(QWidget* parent, NewsLook& look, QString& defaultGroup)>;

bool RunNewsConfigure(QWidget* parent, NewsLook& look, QString& defaultGroup);
// Replaces what RunNewsConfigure runs (tests script it) and returns the one it replaces.
NewsConfigureRunner SetNewsConfigureRunner(NewsConfigureRunner runner);
