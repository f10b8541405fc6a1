#pragma once

#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenFrame.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/UsefulListSize.h"

#include <QMdiSubWindow>
#include <QStringList>

// A screen laid out (after Tile or Cascade, `when`) smaller than it is of use: smaller
// than its least size, or its list smaller than a useful list while the screen is not
// at least the size it opened at. Empty for an icon.
inline QStringList UsefulSizeFaults(const ScreenFrame& screen, const QString& when)
{
    QStringList faults;
    const QMdiSubWindow& sub = *screen.SubWindow();
    if (sub.isMinimized())
        return faults;
    const QString name = QLatin1String(screen.Def().name);
    const QSize least = sub.minimumSizeHint().expandedTo(sub.minimumSize());
    if (sub.width() < least.width() || sub.height() < least.height())
        faults << QStringLiteral("%1, %2 at %3 x %4: needs %5 x %6")
                      .arg(when, name)
                      .arg(sub.width())
                      .arg(sub.height())
                      .arg(least.width())
                      .arg(least.height());
    // Its list of use: as large as a useful list, or the screen at least at the size it
    // opened at.
    if (const CGridCtrl* grid = screen.PrintableGrid(); grid && grid->isVisible()) {
        const QSize useful = UsefulListSize(grid->fontMetrics());
        const QSize opened = screen.DefaultSize();
        const bool asOpened = opened.isValid() && sub.width() >= opened.width() && sub.height() >= opened.height();
        if (!asOpened && (grid->width() < useful.width() || grid->height() < useful.height()))
            faults << QStringLiteral("%1, %2's list at %3 x %4: a useful list needs %5 x %6")
                          .arg(when, name)
                          .arg(grid->width())
                          .arg(grid->height())
                          .arg(useful.width())
                          .arg(useful.height());
    }
    return faults;
}
