/*
 * Lays out a check box and two text boxes in a dialog whose OK and Cancel go straight to the
 * standard accept and reject, so typed text is not checked before closing.
 */
#include "client/alerts/dlgBPAlertConfig.h"

#include "client/shell/LangUi.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

dlgBPAlertConfig::dlgBPAlertConfig(QWidget* parent)
    : QDialog(parent)
    , m_enable(new QCheckBox(QStringLiteral("Enable Leverage Alert Function"), this))
    , m_interval(new QLineEdit(this))
    , m_level(new QLineEdit(this))
{
    setObjectName(QStringLiteral("dlgBPAlertConfig"));
    setWindowTitle(QStringLiteral("Alert Config"));
    m_enable->setObjectName(QStringLiteral("1078"));
    m_interval->setObjectName(QStringLiteral("1023"));
    m_level->setObjectName(QStringLiteral("1025"));

    // The form layout is installed on the group box, which makes the two fields its children
    // although they were created with the dialog as parent.
    auto* parameter = new QGroupBox(QStringLiteral("Parameter"), this);
    auto* fields = new QFormLayout(parameter);
    fields->addRow(QStringLiteral("Time Interval to Check"), m_interval);
    fields->addRow(QStringLiteral("Leverage Alert Level"), m_level);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The button box creates and owns both buttons; they are fetched here only to give them their
    // names and translated texts.
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    ok->setObjectName(QStringLiteral("IDOK"));
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    SetWndLangText(ok, "ok");
    SetWndLangText(cancel, "cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_enable);
    layout->addWidget(parameter);
    layout->addWidget(buttons);
}
