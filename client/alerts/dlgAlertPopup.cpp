/*
 * Builds the window for a fired alert and carries out its buttons. The constructor makes the
 * controls and then has Fill write the texts: name and symbol come from the popup data passed in,
 * the quote from the market record, the conditions and the Sound state from the live alert. After
 * that m_alert.id is the one link to the alert. OnSound, OnReset and OnEdit each look it up
 * afresh, because the alert can be removed while this modeless window is open.
 */
#include "client/alerts/dlgAlertPopup.h"

#include "client/alerts/AlertEditing.h"
#include "client/alerts/AlertItem.h"
#include "client/alerts/AlertManager.h"
#include "client/managers/trade/DialogButton.h"
#include "client/shell/LangUi.h"
#include "core/Globalization.h"
#include "records/IssueInfo.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* MakeText(const char* id, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(id));
    // Names, symbols and conditions are the user's own texts: never markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

dlgAlertPopup::dlgAlertPopup(const AlertPopupInfo& alert, QWidget* parent)
    : QDialog(parent)
    , m_name(MakeText("1441", this))
    , m_quote(MakeText("1442", this))
    , m_conditions(MakeText("1443", this))
    , m_sound(new QCheckBox(QStringLiteral("Sound"), this))
{
    setObjectName(QStringLiteral("dlgAlertPopup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Alert !"));
    SetWndLangText(this, "alert");
    m_sound->setObjectName(QStringLiteral("1446"));
    SetWndLangText(m_sound, "sound");
    m_conditions->setWordWrap(true);
    QPushButton* reset = MakeDialogButton("1448", "Reset", "reset", this);
    QPushButton* edit = MakeDialogButton("1406", "Edit", "edit", this);
    QPushButton* quit = MakeDialogButton("IDOK", "Quit", "quit", this);
    quit->setDefault(true);
    // clicked reports only the user's clicks, so setChecked in ShowSound does not come back
    // through OnSound and write the flag again.
    connect(m_sound, &QCheckBox::clicked, this, &dlgAlertPopup::OnSound);
    connect(reset, &QPushButton::clicked, this, &dlgAlertPopup::OnReset);
    connect(edit, &QPushButton::clicked, this, &dlgAlertPopup::OnEdit);
    connect(quit, &QPushButton::clicked, this, &dlgAlertPopup::close);

    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_sound);
    buttons->addStretch();
    buttons->addWidget(reset);
    buttons->addWidget(edit);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_name);
    layout->addWidget(m_quote);
    layout->addWidget(m_conditions);
    layout->addLayout(buttons);
    setMinimumWidth(280);
    Fill(alert);
}

QString dlgAlertPopup::QuoteLine(const std::string& symbol)
{
    const IssueInfo* info = GetIssueInfo(symbol, 0);
    if (!info)
        return QString::fromStdString(symbol);
    const std::string bid = GetLangText("bid");
    const std::string ask = GetLangText("ask");
    // One missing translation drops both, so a translated label never stands beside an English
    // one. Without translations, symbol ABC with bid 12.5 and ask 12.75 gives "ABC Bid:12.5
    // Ask:12.75"; %g leaves off trailing zeros.
    if (bid.empty() || ask.empty())
        return QString::asprintf("%s Bid:%g Ask:%g", info->symbol, info->bid, info->ask);
    return QString::asprintf("%s %s:%g %s:%g", info->symbol, bid.c_str(), info->bid, ask.c_str(), info->ask);
}

void dlgAlertPopup::Fill(const AlertPopupInfo& alert)
{
    m_alert = alert;
    m_name->setText(QString::fromStdString(alert.name));
    m_quote->setText(QuoteLine(alert.symbol));
    // If the alert is already gone, the name and quote still show, while the conditions stay empty
    // and the Sound box keeps its initial unchecked state.
    if (const AlertItem* live = FindEngineAlert(alert.id)) {
        ShowSound(*live);
        m_conditions->setText(QString::fromStdString(live->DescribeConditions()));
    }
}

void dlgAlertPopup::OnSound(bool checked)
{
    AlertItem* alert = FindEngineAlert(m_alert.id);
    if (!alert)
        return;
    if (checked)
        alert->flags |= AlertItem::kSounding;
    else
        alert->flags &= ~AlertItem::kSounding;
}

void dlgAlertPopup::OnReset()
{
    AlertItem* alert = FindEngineAlert(m_alert.id);
    if (!alert)
        return;
    // The trigger is reset before the state is saved, so the stored state is the reset one.
    alert->ResetTrigger();
    alert->SaveState();
}

void dlgAlertPopup::OnEdit()
{
    // The lookup for the Sound box comes after the editor has closed, since the alert may change
    // or disappear while it is open.
    if (EditAlert(m_alert.id, this))
        GetAlertManager()->UpdateSubscriptions();
    // The texts stay as the fire showed them; the Sound box follows the alert.
    if (const AlertItem* alert = FindEngineAlert(m_alert.id))
        ShowSound(*alert);
}

void dlgAlertPopup::ShowSound(const AlertItem& alert)
{
    // The box silences a looping sound: without loop there is nothing to switch.
    m_sound->setChecked(alert.IsSounding());
    m_sound->setEnabled((alert.flags & AlertItem::kLoop) != 0);
}
