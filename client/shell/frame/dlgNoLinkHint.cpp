/*
 * Builds and runs the modal warning about a missing link colour. Show creates the dialog on the
 * stack and passes it to the runner, which by default blocks in exec until the dialog is closed.
 */
#include "client/shell/frame/dlgNoLinkHint.h"

#include "client/shell/LangUi.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

dlgNoLinkHint::dlgNoLinkHint(QWidget* parent) : QDialog(parent)
{
    setObjectName("dlgNoLinkHint");
    setWindowTitle("Warning");
    auto* picture = new QLabel(this);
    picture->setObjectName("589");
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto* text = new QLabel("Please Link Window First :", this);
    text->setObjectName("text");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName("IDOK");
    ok->setText("OK");
    SetWndLangText(ok, "ok");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(picture);
    // The stretch of 1 gives spare width to the text, not to the picture.
    row->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

std::function<void(dlgNoLinkHint&)>& dlgNoLinkHint::Runner()
{
    // Shared by later calls to Show. A replacement must finish with the dialog before returning,
    // since Show destroys it right afterwards.
    static std::function<void(dlgNoLinkHint&)> runner = [](dlgNoLinkHint& dialog) { dialog.exec(); };
    return runner;
}

void dlgNoLinkHint::Show(QWidget* parent)
{
    dlgNoLinkHint dialog(parent);
    Runner()(dialog);
}
