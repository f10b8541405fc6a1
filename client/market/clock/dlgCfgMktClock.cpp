/*
 * Edits a copy of the clock's face, format and flags, which the caller reads back once the dialog
 * is accepted. The constructor fills the controls from the given values, accept() writes them back
 * into the members, and Cancel leaves the members alone. Hiding the clock is a separate way to
 * accept: it sets a flag and skips the controls.
 */
#include "client/market/clock/dlgCfgMktClock.h"

#include "client/market/clock/MktClockOptions.h"
#include "client/shell/LangUi.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The given text goes in first, then SetWndLangText is called with the language key. The parent
// matters for radio buttons, since Qt makes those with the same parent exclude each other.
template <class Control>
Control* Make(QWidget* parent, const char* name, const char* text, const char* key)
{
    auto* control = new Control(QString::fromUtf8(text), parent);
    control->setObjectName(QString::fromUtf8(name));
    SetWndLangText(control, key);
    return control;
}

} // namespace

// HideRequest is cleared on entry, so that it is set in the result only if the hide button was
// pressed in this dialog.
dlgCfgMktClock::dlgCfgMktClock(int32_t face, int32_t longFormat, int32_t flags, QWidget* parent)
    : QDialog(parent), m_face(face), m_longFormat(longFormat), m_flags(flags & ~MktClockOptions::HideRequest)
{
    setObjectName(QStringLiteral("dlgCfgMktClock"));
    setWindowTitle(QStringLiteral("Market Clock Config"));
    SetWndLangText(this, "market_clock");

    auto* group = Make<QGroupBox>(this, "1689", "Static", "static");
    m_analog = Make<QRadioButton>(group, "1273", "Analog", "analog");
    m_digital = Make<QRadioButton>(group, "1274", "Digital", "digital");
    m_long = Make<QCheckBox>(group, "1275", "Long Format - Show Date", "long_format");
    m_titleBar = Make<QCheckBox>(this, "1272", "Title Bar", "title_bar");
    m_hours24 = Make<QCheckBox>(group, "1276", "Hour in 24-hour format (00 - 23)", "hour_24");
    m_onTop = Make<QCheckBox>(this, "1289", "Always on top", "always_top");
    auto* hide = Make<QPushButton>(this, "1290", "Hide Clock", "hide_clock");
    auto* ok = Make<QPushButton>(this, "1", "OK", "ok");
    auto* cancel = Make<QPushButton>(this, "2", "Cancel", "cancel");
    // Enter then presses OK.
    ok->setDefault(true);

    auto* faces = new QVBoxLayout(group);
    faces->addWidget(m_analog);
    faces->addWidget(m_digital);
    faces->addWidget(m_long);
    faces->addWidget(m_hours24);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(hide);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_onTop);
    layout->addLayout(buttons);

    // A face other than 1 or 2 leaves both radio buttons unchecked.
    m_analog->setChecked(face == MktClockOptions::Analog);
    m_digital->setChecked(face == MktClockOptions::Digital);
    m_long->setChecked(longFormat != 0);
    m_titleBar->setChecked(m_flags & MktClockOptions::TitleBar);
    m_hours24->setChecked(m_flags & MktClockOptions::Hours24);
    m_onTop->setChecked(m_flags & MktClockOptions::AlwaysOnTop);
    // Called directly because setChecked does not emit clicked, so the connections below would not
    // set the first state.
    EnableDigitalOptions();

    connect(m_analog, &QRadioButton::clicked, this, &dlgCfgMktClock::EnableDigitalOptions);
    connect(m_digital, &QRadioButton::clicked, this, &dlgCfgMktClock::EnableDigitalOptions);
    connect(ok, &QPushButton::clicked, this, &dlgCfgMktClock::accept);
    connect(cancel, &QPushButton::clicked, this, &dlgCfgMktClock::reject);
    connect(hide, &QPushButton::clicked, this, &dlgCfgMktClock::OnHide);
}

void dlgCfgMktClock::EnableDigitalOptions()
{
    // Disabling keeps the check marks, so the long and 24-hour choices survive a switch to analog
    // and back, and accept() still stores them.
    const bool digital = m_digital->isChecked();
    m_long->setEnabled(digital);
    m_hours24->setEnabled(digital);
}

void dlgCfgMktClock::accept()
{
    // With neither button checked, m_face keeps the value the dialog was given.
    if (m_analog->isChecked())
        m_face = MktClockOptions::Analog;
    else if (m_digital->isChecked())
        m_face = MktClockOptions::Digital;
    m_longFormat = m_long->isChecked() ? 1 : 0;
    // Changes one bit and keeps the others, so flags without a control here pass through
    // unchanged.
    auto set = [this](int32_t bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); };
    set(MktClockOptions::TitleBar, m_titleBar->isChecked());
    set(MktClockOptions::AlwaysOnTop, m_onTop->isChecked());
    set(MktClockOptions::Hours24, m_hours24->isChecked());
    QDialog::accept();
}

void dlgCfgMktClock::OnHide()
{
    m_flags |= MktClockOptions::HideRequest;
    // Calls the base class and not this class's accept(), so changes made in the controls are
    // dropped: the result is the values given at the start plus the hide request.
    QDialog::accept();
}
