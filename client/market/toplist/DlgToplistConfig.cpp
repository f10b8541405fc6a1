/*
 * Lets the user edit the top list's look and price band in a modal form. The constructor builds
 * the controls; Run fills them from the given settings, hands the dialog to the replaceable Runner
 * and reads the controls back only when the result is Accepted. The controls are children of the
 * dialog, which deletes them.
 */
#include "client/market/toplist/DlgToplistConfig.h"

#include "client/shell/LangUi.h"
#include "ui/controls/CColorPickStatic.h"
#include "ui/controls/CFontPickStatic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

DlgToplistConfig::DlgToplistConfig(QWidget* parent)
    : QDialog(parent),
      backColour(new CColorPickStatic(this)),
      textColour(new CColorPickStatic(this)),
      font(new CFontPickStatic(this)),
      horizontalLines(new QCheckBox(QStringLiteral("Horizontal Grid line"), this)),
      verticalLines(new QCheckBox(QStringLiteral("Vertical Grid line"), this)),
      level(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Top List Config"));
    SetWndLangText(this, "top_config");
    backColour->setObjectName(QStringLiteral("1302"));
    textColour->setObjectName(QStringLiteral("1303"));
    font->setObjectName(QStringLiteral("1301"));
    horizontalLines->setObjectName(QStringLiteral("1294"));
    verticalLines->setObjectName(QStringLiteral("1295"));
    level->setObjectName(QStringLiteral("1734"));
    // The item order is the level number: Run passes the index straight through, so index 1 is the
    // band from $1 to $10.
    level->addItems({QStringLiteral("Regular"), QStringLiteral("1$ - 10$"), QStringLiteral("10$ -")});
    font->setTextFormat(Qt::PlainText);
    font->setText(QStringLiteral("ABCD 12.34"));
    font->SetPickMode(1);
    font->setMinimumSize(160, 30);
    backColour->setMinimumSize(40, 20);
    textColour->setMinimumSize(40, 20);
    SetWndLangText(horizontalLines, "horizontal_line");
    SetWndLangText(verticalLines, "vertical_line");

    auto label = [this](const char* text, const char* key) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        SetWndLangText(l, key);
        return l;
    };
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetWndLangText(buttons->button(QDialogButtonBox::Ok), "ok");
    SetWndLangText(buttons->button(QDialogButtonBox::Cancel), "cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(label("Background Color", "background_color"), backColour);
    form->addRow(label("Foreground Color", "foreground_color"), textColour);
    form->addRow(label("Font", "font"), font);
    form->addRow(horizontalLines);
    form->addRow(verticalLines);
    form->addRow(QStringLiteral("Level"), level);
    form->addRow(buttons);
}

// The function is one static shared by every dialog and created on the first call; assigning
// through the returned reference changes how all later dialogs run.
std::function<int(DlgToplistConfig&)>& DlgToplistConfig::Runner()
{
    static std::function<int(DlgToplistConfig&)> run = [](DlgToplistConfig& dialog) { return dialog.exec(); };
    return run;
}

int DlgToplistConfig::Run(TopListSettings& values)
{
    backColour->SetColor(values.backColour);
    textColour->SetColor(values.textColour);
    font->SetFontText(values.fontText);
    // Bit 0 is horizontal and bit 1 vertical: flags of 2 check only the vertical box.
    horizontalLines->setChecked(values.gridFlags & 1);
    verticalLines->setChecked(values.gridFlags & 2);
    // A level outside the three items shows as the first one, so 5 selects Regular.
    level->setCurrentIndex(values.level >= 0 && values.level <= 2 ? values.level : 0);
    const int result = Runner()(*this);
    // Any other result leaves `values` as the caller gave it.
    if (result != QDialog::Accepted)
        return result;
    values.backColour = backColour->GetColor();
    values.textColour = textColour->GetColor();
    values.fontText = font->GetFontText(TopListSettings::kFontTextMax);
    // Rebuilt from the two boxes alone, so both checked gives 1 | 2 = 3 and no higher bit is
    // carried over.
    values.gridFlags = (horizontalLines->isChecked() ? 1 : 0) | (verticalLines->isChecked() ? 2 : 0);
    values.level = level->currentIndex();
    return result;
}
