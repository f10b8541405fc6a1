#include "client/shell/QtUserNotify.h"

#include <QApplication>
#include <QMessageBox>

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
    switch (box.exec()) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Retry: return PromptAnswer::Retry;
    default: return SafeAnswer(buttons);
    }
}
