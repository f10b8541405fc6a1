#pragma once

#include <QLineEdit>
#include <QPushButton>

// The controls of the risk dialogs and the risk view, each named after its id.

inline QLineEdit* RiskEdit(QWidget* parent, const char* id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(id));
    return edit;
}

inline QPushButton* RiskButton(QWidget* parent, const char* id, const char* text)
{
    auto* button = new QPushButton(QLatin1String(text), parent);
    button->setObjectName(QLatin1String(id));
    return button;
}
