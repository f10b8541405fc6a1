#pragma once

#include "client/shell/LangUi.h"

#include <QPushButton>
#include <QString>

#include <string_view>

// A push button of the trade manager's dialogs: the control id as object name, the
// English text, or the key's language text when there is one; never a default button
// by itself.
inline QPushButton* MakeDialogButton(const char* id, const char* text, std::string_view langKey, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(id));
    button->setAutoDefault(false);
    SetWndLangText(button, langKey);
    return button;
}
