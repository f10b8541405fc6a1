/*
 * Lets the user edit a font and two colours held in public members that serve as both input and
 * output. The caller fills the members and calls Run, which copies them into the controls and
 * blocks until the dialog closes. OnOK copies the controls back, so after Cancel the members still
 * hold what the caller put in. OnResetDefault touches the controls alone and therefore needs OK to
 * take effect.
 */
#include "client/shell/dlgMainFrameBackCfg.h"

#include "client/shell/CMDIClient.h"
#include "client/shell/LangUi.h"
#include "core/ActionLog.h"
#include "ui/controls/CColorPickStatic.h"
#include "ui/controls/CFontPickStatic.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

dlgMainFrameBackCfg::dlgMainFrameBackCfg(QWidget* parent)
    : QDialog(parent),
      fontSample(new CFontPickStatic(this)),
      backSwatch(new CColorPickStatic(this)),
      textSwatch(new CColorPickStatic(this)),
      textEdit(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Config"));
    fontSample->setObjectName(QStringLiteral("1245"));
    backSwatch->setObjectName(QStringLiteral("2088"));
    textSwatch->setObjectName(QStringLiteral("2089"));
    textEdit->setObjectName(QStringLiteral("2090"));
    // The text is shown for reference and cannot be typed over, though OnOK still reads it back
    // with the other values.
    textEdit->setEnabled(false);
    fontSample->SetPickMode(1);
    fontSample->setText(QStringLiteral("ABCD Font"));
    // The background's text is large: the sample shows its face at a size that fits.
    fontSample->SetShownSizeLimit(28);
    fontSample->setAlignment(Qt::AlignCenter);
    fontSample->setMinimumSize(160, 40);
    backSwatch->setMinimumSize(40, 20);
    textSwatch->setMinimumSize(40, 20);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // A button with the reset role emits neither accepted nor rejected, so it leaves the dialog
    // open and needs the connection of its own below.
    QPushButton* reset = buttons->addButton(QStringLiteral("Reset To Default"), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("3"));
    SetWndLangText(buttons->button(QDialogButtonBox::Ok), "ok");
    SetWndLangText(buttons->button(QDialogButtonBox::Cancel), "cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &dlgMainFrameBackCfg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(reset, &QPushButton::clicked, this, &dlgMainFrameBackCfg::OnResetDefault);

    auto* form = new QFormLayout(this);
    form->addRow(fontSample);
    form->addRow(QStringLiteral("Background Color:"), backSwatch);
    form->addRow(QStringLiteral("Text Color:"), textSwatch);
    form->addRow(QStringLiteral("Text For Display:"), textEdit);
    form->addRow(buttons);
    GetActionLog().Write(0, "Open window background config..");
}

dlgMainFrameBackCfg::~dlgMainFrameBackCfg()
{
    GetActionLog().Write(0, "Close window background config..");
}

// Returns the result of exec: QDialog::Accepted after OK, when the members hold the new choice,
// otherwise QDialog::Rejected. The controls are filled here and not in the constructor, because
// the caller sets the members between construction and this call.
int dlgMainFrameBackCfg::Run()
{
    fontSample->SetFontText(fontText);
    // The sample shows the text colour on the background, as the window will.
    fontSample->SetTextColor(textColour);
    fontSample->SetBkColor(backColour);
    backSwatch->SetColor(backColour);
    textSwatch->SetColor(textColour);
    textEdit->setText(QString::fromStdString(displayText));
    return exec();
}

void dlgMainFrameBackCfg::OnResetDefault()
{
    backSwatch->SetColor(CMDIClient::kDefaultBack);
    textSwatch->SetColor(CMDIClient::kDefaultText);
    fontSample->SetFontText(CMDIClient::kDefaultFont);
}

void dlgMainFrameBackCfg::OnOK()
{
    // The members have to be stored before accept, which ends the exec in Run and hands them back
    // to the caller.
    fontText = fontSample->GetFontText(50);
    backColour = backSwatch->GetColor();
    textColour = textSwatch->GetColor();
    displayText = textEdit->text().toStdString();
    accept();
}
