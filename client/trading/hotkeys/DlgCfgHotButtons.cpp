/*
 * Edits a private copy of five hot-button definitions through one set of controls. ShowButton
 * writes the definition at m_shown into the controls and ReadButton writes the controls back to
 * it, so ReadButton must run before m_shown moves on. Picking another button and pressing OK both
 * go through ReadButton, and a refusal stops either. The caller hands definitions in by SetDefs or
 * SetSingleButton and fetches the result after the dialog is accepted; its own copies stay
 * untouched.
 */
#include "client/trading/hotkeys/DlgCfgHotButtons.h"

#include "client/trading/OrderShares.h"
#include "core/ClientConfig.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "ui/controls/CColorPickStatic.h"
#include "ui/controls/CFontPickStatic.h"
#include "ui/controls/NumberBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Returns the pointer with its own type, so a control is created, named and stored in one
// expression; the constructor's findChild lookups use these names.
template <class W>
W* Named(W* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

QLabel* HotButtonLabel(QWidget* parent, int id, const char* text)
{
    return Named(new QLabel(QString::fromLatin1(text), parent), id);
}

} // namespace

// The reference is to one static function object, so an assignment through it changes how each
// later caller runs the dialog.
DlgCfgHotButtons::Run& DlgCfgHotButtons::Runner()
{
    static Run run = [](DlgCfgHotButtons& dialog) { return dialog.exec(); };
    return run;
}

DlgCfgHotButtons::DlgCfgHotButtons(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgCfgHotButtons"));
    setWindowTitle(QStringLiteral("Hot Buttons Configure"));
    // A definition's id equals its place in the array; HotButton passes its id as the button
    // number.
    for (int i = 0; i < static_cast<int>(m_defs.size()); ++i)
        m_defs[static_cast<size_t>(i)].SetId(i);

    m_choice = Named(new QComboBox(this), 1807);
    for (int i = 1; i <= 5; ++i)
        m_choice->addItem(QStringLiteral("Hot Button %1").arg(i));
    m_enable = Named(new QCheckBox(QStringLiteral("Enable Button"), this), 1805);
    m_name = Named(new QLineEdit(this), 1802);
    m_name->setMaxLength(static_cast<int>(HotButtonDef::kNameMax));
    m_font = Named(new CFontPickStatic(this), 1303);
    m_font->setText(QStringLiteral("ABCD 123.34 123.35"));
    m_font->SetPickMode(1);
    m_back = Named(new CColorPickStatic(this), 1806);
    m_back->setMinimumSize(60, 20);
    m_useHotkey = Named(new QRadioButton(QStringLiteral("Use Hot Key:"), this), 1023);
    m_hotkey = Named(new QComboBox(this), 1804);
    m_hotkey->setEditable(true);
    m_changeTo = Named(new QRadioButton(QStringLiteral("Change To:"), this), 1022);
    m_shares = Named(new QLineEdit(this), 1803);
    // Hidden but still in use: ShowButton and ReadButton go through them, so a stored share action
    // keeps its type and quantity when its button is edited.
    m_changeTo->hide();
    m_shares->hide();
    // The rows of the hot-key file as it now is.
    GetClientConfig().hotkeys.FollowFile();
    // A row without a description is left out because the box identifies rows by that text.
    for (const HotkeyEntry& row : GetClientConfig().hotkeys.Rows())
        if (!row.description.empty())
            m_hotkey->addItem(QString::fromStdString(row.description));

    auto* form = new QFormLayout;
    form->addRow(m_choice);
    form->addRow(m_enable);
    auto* name = new QHBoxLayout;
    name->addWidget(m_name);
    name->addWidget(HotButtonLabel(this, 1837, "Maximum is 10 characters"));
    form->addRow(HotButtonLabel(this, 1836, "Button Name:"), name);
    form->addRow(HotButtonLabel(this, 1838, "Font/Foreground:"), m_font);
    form->addRow(HotButtonLabel(this, 1839, "Background:"), m_back);
    form->addRow(m_useHotkey, m_hotkey);
    form->addRow(m_changeTo, m_shares);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = Named(buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole), 1);
    QPushButton* cancel = Named(buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &DlgCfgHotButtons::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DlgCfgHotButtons::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // activated comes from a user's choice and not from setCurrentIndex, so ShowButton can set the
    // row without starting this again. The box already stands on the new row here while m_shown
    // still names the old one, which is how a refused switch is turned back.
    connect(m_choice, &QComboBox::activated, this, [this](int row) {
        // A button whose boxes are refused stays shown until they are mended.
        if (!ReadButton()) {
            m_choice->setCurrentIndex(m_shown);
            return;
        }
        ShowButton(row);
    });
    connect(m_changeTo, &QRadioButton::clicked, this, [this] { SelectActionType(HotButtonDef::kChangeShares); });
    connect(m_useHotkey, &QRadioButton::clicked, this, [this] { SelectActionType(HotButtonDef::kRunHotkey); });

    // The labels are looked up by the names given above, so they must exist as children of the
    // dialog before this table is built.
    const std::pair<QWidget*, const char*> texts[] = {{m_enable, "enable_button"}, {findChild<QLabel*>("1836"), "button_name"},
                                                      {findChild<QLabel*>("1837"), "max_10_char"}, {findChild<QLabel*>("1838"), "font_foreground"},
                                                      {findChild<QLabel*>("1839"), "background"}, {m_useHotkey, "use_hotkey"},
                                                      {ok, "ok"}, {cancel, "cancel"}};
    if (const std::string caption = GetLangText("hot_button_config"); !caption.empty())
        setWindowTitle(QString::fromStdString(caption));
    for (const auto& [control, key] : texts) {
        const QString text = QString::fromStdString(GetLangText(key));
        if (text.isEmpty())
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(text);
        else if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(text);
    }
    ShowButton(0);
}

void DlgCfgHotButtons::SetDefs(const HotButtonDefs& defs)
{
    // Edits not yet read are lost, as the shown button is filled anew from the incoming
    // definitions.
    m_defs = defs;
    ShowButton(m_shown);
}

void DlgCfgHotButtons::SetSingleButton(int number, const HotButtonDef& def)
{
    // Numbers run from 0 to 4; another one, such as 5, leaves the definitions and the choice box
    // as they were.
    if (number < 0 || number >= static_cast<int>(m_defs.size()))
        return;
    m_defs[static_cast<size_t>(number)] = def;
    m_choice->setEnabled(false);
    ShowButton(number);
}

HotButtonDef DlgCfgHotButtons::GetDef(int number) const
{
    // Clamped, so 7 gives the last definition and -1 the first. The copy holds what was last
    // stored, not text still in the boxes.
    return m_defs.at(static_cast<size_t>(std::clamp(number, 0, static_cast<int>(m_defs.size()) - 1)));
}

void DlgCfgHotButtons::SelectActionType(int type)
{
    const bool shares = type == HotButtonDef::kChangeShares;
    const bool hotkey = type == HotButtonDef::kRunHotkey;
    if (!shares && !hotkey)
        return;
    // The radios exclude each other, so checking one clears the other; only the box of the checked
    // action can be edited.
    m_changeTo->setChecked(shares);
    m_useHotkey->setChecked(hotkey);
    m_shares->setEnabled(shares);
    m_hotkey->setEnabled(hotkey);
}

void DlgCfgHotButtons::ShowButton(int number)
{
    m_shown = std::clamp(number, 0, static_cast<int>(m_defs.size()) - 1);
    const HotButtonDef& def = m_defs[static_cast<size_t>(m_shown)];
    m_choice->setCurrentIndex(m_shown);
    m_font->SetFontText(def.GetFontText());
    m_font->SetTextColor(def.GetForeColor());
    m_name->setText(QString::fromStdString(def.GetName()));
    m_enable->setChecked(def.GetStatus() != 0);
    m_back->SetColor(def.GetBackColor());
    SelectActionType(def.GetActionType());
    if (def.GetActionType() == HotButtonDef::kChangeShares) {
        m_shares->setText(QString::number(def.GetActionId()));
        m_hotkey->setEditText(QString());
    } else if (def.GetActionType() == HotButtonDef::kRunHotkey) {
        // The description as the rows hold it (the lookup doubles a '%').
        QString description = QString::fromStdString(GetClientConfig().hotkeys.GetDescriptionById(def.GetActionId()));
        description.replace(QLatin1String("%%"), QLatin1String("%"));
        // With the percent signs single again, a lookup result of "Buy 5%%" matches the row "Buy
        // 5%". No match gives -1, which clears both the selection and the text.
        const int row = m_hotkey->findText(description);
        m_hotkey->setCurrentIndex(row);
        m_hotkey->setEditText(row >= 0 ? description : QString());
        m_shares->clear();
    }
}

bool DlgCfgHotButtons::ReadButton()
{
    // The share quantity first: a refused one leaves the definition as it was.
    std::optional<int64_t> shares;
    if (m_changeTo->isChecked()) {
        shares = ReadWholeBox(m_shares->text(), WholeBox{"Change To (shares)", 0, OrderShares::kFieldLimit, std::nullopt});
        if (!shares) {
            m_shares->setFocus();
            return false;
        }
    }
    HotButtonDef& def = m_defs[static_cast<size_t>(m_shown)];
    def.SetFontText(m_font->GetFontText());
    def.SetForeColor(m_font->GetTextColor());
    // The limit counts characters, while the stored string is UTF-8: ten two-byte letters take 20
    // bytes.
    def.SetName(m_name->text().left(static_cast<int>(HotButtonDef::kNameMax)).toStdString());
    def.SetStatus(m_enable->isChecked() ? 1 : 0);
    def.SetBackColor(m_back->GetColor());
    // The same test filled shares above, so it holds a value here.
    if (m_changeTo->isChecked()) {
        def.SetActionType(HotButtonDef::kChangeShares);
        def.SetActionId(static_cast<int>(*shares));
    } else if (m_useHotkey->isChecked()) {
        def.SetActionType(HotButtonDef::kRunHotkey);
        const std::string text = m_hotkey->currentText().toStdString();
        const int id = GetClientConfig().hotkeys.GetIdByDescription(text);
        // An unknown name is reported but not refused: the id of -1 is stored and the read still
        // succeeds.
        if (id == -1 && !text.empty())
            ShowMessage(text + ", Hot Key doesn't exist!");
        def.SetActionId(id);
    }
    return true;
}

void DlgCfgHotButtons::accept()
{
    if (ReadButton())
        QDialog::accept();
}
