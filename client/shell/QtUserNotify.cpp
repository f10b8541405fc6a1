#include "client/shell/QtUserNotify.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// What a window manager's title bar takes beside the caption: the window's icon and its
// minimize, maximize and close buttons, with their margins.
constexpr int kTitleBarButtons = 120;

// A short text makes a narrow box, whose caption the title bar cuts to a few letters:
// the box is at least as wide as its caption (in a bold face) and the title bar's buttons.
void MakeRoomForCaption(QMessageBox& box, const QString& caption)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont bold = box.font();
    bold.setBold(true);
    const int width = QFontMetrics(bold).horizontalAdvance(caption) + kTitleBarButtons;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

#include <cstdio>

PromptAnswer QtUserNotify::Prompt(const std::string& text, const std::string& caption, PromptButtons buttons)
{
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    QMessageBox::StandardButtons shown = QMessageBox::Ok;
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (buttons) {
    case PromptButtons::Ok:
        break;
    case PromptButtons::OkCancel:
        shown = QMessageBox::Ok | QMessageBox::Cancel;
        icon = QMessageBox::Question;
        break;
    case PromptButtons::YesNo:
        shown = QMessageBox::Yes | QMessageBox::No;
        icon = QMessageBox::Question;
        break;
    case PromptButtons::YesNoCancel:
        shown = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        icon = QMessageBox::Question;
        break;
    case PromptButtons::RetryCancel:
        shown = QMessageBox::Retry | QMessageBox::Cancel;
        icon = QMessageBox::Warning;
        break;
    }
    QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), shown,
                    QApplication::activeWindow());
    MakeRoomForCaption(box, box.windowTitle());
    switch (box.exec()) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Retry: return PromptAnswer::Retry;
    default: return SafeAnswer(buttons);
    }
}
