/*
 * Builds a dialog with three editable route lists and supplies their default texts, two fixed and
 * one from the settings. The lists travel as plain text, one route per line, through the boxes the
 * dialog hands out.
 */
#include "client/shell/DlgRouteConfigure.h"

#include "core/DBHelper.h"
#include "ui/controls/MultiLineEdit.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

QString DefaultAllRoutes()
{
    // Empty lines separate the routes of one market centre from the next.
    return QStringLiteral("SOESL\r\nSOESM\r\nSNET\r\n\r\nISLD\r\nISLDN\r\n\r\nDOTL\r\nDOTM\r\nDOTS\r\n\r\nARCAL\r\nARCAM\r\n\r\nBRUTL");
}

QString DefaultPreferredRoutes()
{
    // Unlike the list of all routes, this one has no empty lines between its entries.
    return QStringLiteral("ISLD\r\nSOESL\r\nARCAL");
}

QString DefaultOptionRoutes()
{
    // "A,B" becomes A and B on two lines. Spaces around a comma stay, and an empty setting gives
    // an empty box.
    return QString::fromStdString(DBHelper::GetInstance().GetValue("DEFROUTE", "OPTION")).replace(QLatin1Char(','), QStringLiteral("\r\n"));
}

// The boxes start empty; defaults appear only after OnDefault.
DlgRouteConfigure::DlgRouteConfigure(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Route Configure"));
    auto make = [this](const char* name) {
        auto* edit = new MultiLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    m_all = make("1386");
    m_option = make("1387");
    m_preferred = make("1385");
    auto* defaults = new QPushButton(QStringLiteral("Default"), this);
    // Kept out of the button box, so pressing it refills the lists without closing the dialog.
    defaults->setObjectName(QStringLiteral("1058"));
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("All Routes"), this), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Option Routes"), this), 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Preferred routes"), this), 0, 2);
    layout->addWidget(m_all, 1, 0);
    layout->addWidget(m_option, 1, 1);
    layout->addWidget(m_preferred, 1, 2);
    layout->addWidget(defaults, 2, 0);
    layout->addWidget(box, 2, 1, 1, 2);

    connect(defaults, &QPushButton::clicked, this, &DlgRouteConfigure::OnDefault);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Replaces whatever was typed in all three boxes. The option routes are read from the settings at
// each press.
void DlgRouteConfigure::OnDefault()
{
    m_all->setPlainText(DefaultAllRoutes());
    m_preferred->setPlainText(DefaultPreferredRoutes());
    m_option->setPlainText(DefaultOptionRoutes());
}
