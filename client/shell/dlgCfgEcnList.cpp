/*
 * Edits a list of names in a small dialog and converts it between comma text and a map whose
 * values are set to 0. The constructor only builds the controls; OnInitDialog must run afterwards
 * to fill the box from the configuration's map and set up resizing. OnApply parses the box back
 * into that map and stores it through DBHelper, both with SaveEcnList and as ECNCFG/LIST.
 */
#include "client/shell/dlgCfgEcnList.h"

#include "client/shell/LangUi.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/IUserNotify.h"
#include "ui/controls/CtrlResizer.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

std::map<std::string, int> ParseEcnList(const std::string& text)
{
    std::map<std::string, int> names;
    for (const QString& piece : QString::fromStdString(text).split(',')) {
        // Trimming comes before the cut, so leading blanks do not use up the 10 places. Duplicates
        // fold into one map entry: "B, A,B" gives A and B.
        const std::string name = piece.trimmed().toStdString().substr(0, dlgCfgEcnList::kMaxNameLength);
        if (!name.empty())
            names[name] = 0;
    }
    return names;
}

int LoadEcnListSetting(std::map<std::string, int>& names)
{
    const std::string text = DBHelper::GetInstance().GetValue("ECNCFG", "LIST");
    // An empty setting leaves the caller's map untouched, while a text of commas alone empties it
    // and still returns 1.
    if (text.empty())
        return 0;
    names = ParseEcnList(text);
    return 1;
}

int SaveEcnListSetting(const std::map<std::string, int>& names)
{
    std::string text;
    // The last name gets a comma too, as in "A,B,"; ParseEcnList drops the empty piece behind it.
    for (const auto& [name, value] : names)
        text += name + ",";
    return DBHelper::GetInstance().SetValue("ECNCFG", "LIST", text);
}

dlgCfgEcnList::dlgCfgEcnList(QWidget* parent) : QDialog(parent), namesEdit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("dlgCfgEcnList"));
    setWindowTitle(QStringLiteral("Focused Market Maker List"));
    auto* label = new QLabel(QStringLiteral("Focused Market Maker List"), this);
    label->setObjectName(QStringLiteral("1689"));
    namesEdit->setObjectName(QStringLiteral("1176"));
    auto* apply = new QPushButton(QStringLiteral("OK"), this);
    apply->setObjectName(QStringLiteral("1178"));
    // Qt lets Enter press an auto-default button, so this is off for both buttons.
    apply->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    cancel->setAutoDefault(false);
    label->setGeometry(10, 10, 380, 20);
    namesEdit->setGeometry(10, 34, 380, 24);
    apply->setGeometry(230, 70, 75, 26);
    cancel->setGeometry(315, 70, 75, 26);
    resize(400, 106);
    connect(apply, &QPushButton::clicked, this, &dlgCfgEcnList::OnApply);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

dlgCfgEcnList::~dlgCfgEcnList()
{
    GetActionLog().Write(0, "Close ECN list..");
}

void dlgCfgEcnList::OnInitDialog()
{
    GetActionLog().Write(0, "Open ECN list..");
    m_resizer = std::make_unique<CtrlResizer>();
    m_resizer->Init(this, width(), height());
    m_resizer->AddControl(namesEdit, CtrlResizer::GrowWidth);
    m_resizer->AddControl(findChild<QPushButton*>(QStringLiteral("1178")), CtrlResizer::MoveRight | CtrlResizer::MoveDown);
    m_resizer->AddControl(findChild<QPushButton*>(QStringLiteral("IDCANCEL")), CtrlResizer::MoveRight | CtrlResizer::MoveDown);
    m_resizer->SetFreeResize(true);
    QString text;
    for (const auto& [name, value] : GetClientConfig().GetEcnMap())
        text += QString::fromStdString(name) + ',';
    namesEdit->setText(text);
    SetWndLangText(findChild<QLabel*>(QStringLiteral("1689")), "ecn_list");
    SetWndLangText(findChild<QPushButton*>(QStringLiteral("1178")), "ok");
    SetWndLangText(findChild<QPushButton*>(QStringLiteral("IDCANCEL")), "cancel");
}

void dlgCfgEcnList::OnApply()
{
    std::map<std::string, int>& names = GetClientConfig().GetEcnMap();
    // The reference is to the live map, so the new names count at once, even if saving them fails
    // below.
    names = ParseEcnList(namesEdit->text().toStdString());
    DBHelper::GetInstance().SaveEcnList(names);
    if (SaveEcnListSetting(names) != 1)
        ShowMessage("The ECN list holds until the program ends: it could not be kept in QelConfig.xml.");
    // Calls done directly because accept is overridden to do nothing.
    done(QDialog::Accepted);
}

void dlgCfgEcnList::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A resize can arrive before OnInitDialog has made the resizer.
    if (m_resizer)
        m_resizer->Layout();
}
