/*
 * Shows one symbol's security record and sends it back with two flags and a size changed. Load
 * only sends a request; the answer comes later through the listener set in the constructor, and
 * fills the boxes if its symbol is the one in the edit. Commit builds on the stored record instead
 * of on the boxes alone, so it refuses a symbol with no stored record. RunSecurityControl and the
 * destructor share SecurityControlSlot: one sets it, the other clears it.
 */
#include "client/backoffice/security/dlgSecurityControl.h"

#include "client/backoffice/security/UpperCaseLineEdit.h"
#include "core/IUserNotify.h"
#include "records/IssueLists.h"
#include "records/SecInfo.h"
#include "records/StatusText.h"
#include "records/itemTrader.h"
#include "ui/controls/NumberBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

dlgSecurityControl* SecurityControlSlot = nullptr;

// File-local helpers in a namespace of their own: unity batches put other screens' beside them.
namespace securitycontrol {
namespace {

// The id becomes the object name, which is how Button finds the control again. Auto-default is off
// because QDialog would otherwise let Enter press one of these buttons.
QPushButton* MakeButton(QWidget* parent, int id, const char* caption)
{
    auto* button = new QPushButton(QLatin1String(caption), parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

} // namespace
} // namespace securitycontrol

dlgSecurityControl::dlgSecurityControl(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgSecurityControl"));
    setWindowTitle(QStringLiteral("Security Control"));
    m_symbol = MakeUpperCaseLineEdit(this, kSymbol, kSymbolMax);
    m_shortable = new QCheckBox(QStringLiteral("Shortable"), this);
    m_shortable->setObjectName(QString::number(kShortable));
    m_size = new QLineEdit(this);
    m_size->setObjectName(QString::number(kShortableSize));
    m_nonMarginable = new QCheckBox(QStringLiteral("NonMarginable"), this);
    m_nonMarginable->setObjectName(QString::number(kNonMarginable));
    QPushButton* load = securitycontrol::MakeButton(this, kLoad, "Load");
    QPushButton* commit = securitycontrol::MakeButton(this, kCommit, "Commit");
    QPushButton* cancel = securitycontrol::MakeButton(this, kCancel, "Cancel");
    connect(load, &QPushButton::clicked, this, [this] { OnLoad(); });
    connect(commit, &QPushButton::clicked, this, [this] { OnCommit(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Symbol"), this), 0, 0);
    grid->addWidget(m_symbol, 0, 1);
    grid->addWidget(load, 0, 2);
    grid->addWidget(m_shortable, 1, 0);
    grid->addWidget(m_size, 1, 1);
    grid->addWidget(m_nonMarginable, 2, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(commit);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    if (!CurrentTrader.IsAdmin())
        commit->setEnabled(false);
    // Set last, when the boxes that ShowSecInfo writes to exist.
    m_recordListener = {SecInfoChanged(), [this](const SecInfo& record, uint32_t) { OnSecInfo(record); }};
}

dlgSecurityControl::~dlgSecurityControl()
{
    // A dialog made without RunSecurityControl is not in the slot and must leave another one's
    // entry alone.
    if (SecurityControlSlot == this)
        SecurityControlSlot = nullptr;
}

QPushButton* dlgSecurityControl::Button(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

void dlgSecurityControl::OnLoad()
{
    const std::string symbol = m_symbol->text().left(kLoadSymbolMax).toStdString();
    if (symbol.empty()) {
        ShowMessage("Please Input Secsym!");
        return;
    }
    GetIssueLists().RequestSecInfo(symbol);
}

void dlgSecurityControl::OnCommit()
{
    if (!CurrentTrader.IsAdmin())
        return;
    const std::string symbol = m_symbol->text().left(kSymbolMax).toStdString();
    if (symbol.empty())
        return;
    // The server's record of the symbol keeps every bit this dialog does not show.
    const SecInfo* stored = FindSecInfo(symbol);
    // Without the stored record the flags that have no box here would be unknown, and sending
    // zeros for them would switch them off.
    if (!stored) {
        ShowMessage("Please Load the symbol first!");
        return;
    }
    SecInfo record = *stored;
    // Both bits are cleared first so that an unchecked box turns its bit off. With both bits
    // stored and only Shortable checked, the record goes out with Shortable set and NonMarginable
    // clear.
    record.flags &= ~(SecInfo::kShortable | SecInfo::kNonMarginable);
    if (m_shortable->isChecked())
        record.flags |= SecInfo::kShortable;
    if (m_nonMarginable->isChecked())
        record.flags |= SecInfo::kNonMarginable;
    // A text without a digit reads 0; digits mixed with anything else, or a size past
    // the field or below 0, are refused.
    const std::optional<int64_t> size = ReadWholeBox(
        m_size->text(), WholeBox{"Shortable size", 0, std::numeric_limits<int32_t>::max(), 0, true});
    if (!size)
        return;
    // The box's upper limit is the int32_t maximum, so this narrowing loses nothing.
    record.shortableSize = static_cast<int32_t>(*size);
    GetIssueLists().RequestSecInfoChange(record);
}

void dlgSecurityControl::OnSecInfo(const SecInfo& record)
{
    // The edit is cut to the same length as in OnLoad, so an answer is compared with the very text
    // that was asked for.
    if (TextOf(record.symbol) == m_symbol->text().left(kLoadSymbolMax).toStdString())
        ShowSecInfo(record);
}

void dlgSecurityControl::ShowSecInfo(const SecInfo& record)
{
    m_size->setText(QString::number(record.shortableSize));
    m_shortable->setChecked((record.flags & SecInfo::kShortable) != 0);
    m_nonMarginable->setChecked((record.flags & SecInfo::kNonMarginable) != 0);
}

void RunSecurityControl(QWidget* parent)
{
    if (SecurityControlSlot)
        return;
    // The dialog clears the slot when it goes.
    auto dialog = std::make_unique<dlgSecurityControl>(parent);
    // Set before exec, whose event loop can bring the command here again; the check above then
    // returns. The unique_ptr destroys the dialog on return, although it also has a parent.
    SecurityControlSlot = dialog.get();
    dialog->exec();
}
