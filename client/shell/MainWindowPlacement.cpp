/*
 * Carries the main window's size and state between runs: Save packs them into one settings value,
 * and Restore applies it, or works out a centred default when there is nothing usable.
 */
#include "client/shell/MainWindowPlacement.h"

#include "core/DBHelper.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

namespace MainWindowPlacement {

namespace {

constexpr const char* kSection = "Frame";
constexpr const char* kKey = "Placement";
// The first start leaves a margin of the screen's free area around the window.
constexpr double kFirstStartShare = 0.9;

} // namespace

void Restore(QMainWindow& window)
{
    const QByteArray saved = QByteArray::fromBase64(QByteArray::fromStdString(DBHelper::GetInstance().GetValue(kSection, kKey)));
    // An empty value or bytes Qt does not accept as geometry both fall through to the first-start
    // size.
    if (!saved.isEmpty() && window.restoreGeometry(saved))
        return;
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    // A free area of 1920 x 1040 gives a window of 1728 x 936.
    QRect placed(0, 0, static_cast<int>(free.width() * kFirstStartShare), static_cast<int>(free.height() * kFirstStartShare));
    placed.moveCenter(free.center());
    window.setGeometry(placed);
}

void Save(const QMainWindow& window)
{
    DBHelper::GetInstance().SetValue(kSection, kKey, window.saveGeometry().toBase64().toStdString());
}

} // namespace MainWindowPlacement
