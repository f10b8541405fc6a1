/*
 * Shows the basket's colours and font in four pickers and works on its own copy of the settings.
 * The constructor fills the pickers from the settings passed in, and accept() reads them back into
 * the copy and saves it. Cancelling skips that step, so Result() still gives the values the dialog
 * was opened with.
 */
#include "client/trading/basket/dlgCfgBasket.h"

#include "client/trading/TradingLangText.h"
#include "ui/controls/CColorPickStatic.h"
#include "ui/controls/CFontPickStatic.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

dlgCfgBasket::dlgCfgBasket(const BasketSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_background(new CColorPickStatic(this)), m_sent(new CColorPickStatic(this)),
      m_edit(new CColorPickStatic(this)), m_font(new CFontPickStatic(this))
{
    setObjectName(QStringLiteral("dlgCfgBasket"));
    setWindowTitle(LangText("basket_config", "Basket Order Config"));
    // One row per picker. The pickers exist already, because the initialiser list creates them
    // before this table copies their pointers; the numbers become object names, 1689 for the label
    // and 1595 for the control in the first row.
    const struct
    {
        int label;
        const char* english;
        const char* key;
        QWidget* control;
        int id;
    } rows[] = {{1689, "Backgroud", "background", m_background, kBackground},
                {1157, "Sent Order", "send_order", m_sent, kSent},
                {1158, "Edit Status", "edit_status", m_edit, kEdit},
                {1159, "Font", "font", m_font, kFont}};
    auto* grid = new QGridLayout;
    int row = 0;
    for (const auto& r : rows) {
        auto* label = new QLabel(LangText(r.key, r.english), this);
        label->setObjectName(QString::number(r.label));
        r.control->setObjectName(QString::number(r.id));
        r.control->setMinimumSize(80, 20);
        grid->addWidget(label, row, 0);
        grid->addWidget(r.control, row, 1);
        ++row;
    }
    m_background->SetColor(settings.backColour);
    m_sent->SetColor(settings.sentColour);
    m_edit->SetColor(settings.editColour);
    m_font->SetFontText(settings.font);
    // The sample shows a line being edited: its colour on the background.
    m_font->setText(QStringLiteral("ABCD Font"));
    m_font->SetTextColor(settings.editColour);
    m_font->SetBkColor(settings.backColour);
    // With no stored font the picker keeps the mode it was created with.
    if (!settings.font.empty())
        m_font->SetPickMode(1);

    auto* ok = new QPushButton(LangText("ok", "OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(LangText("cancel", "Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void dlgCfgBasket::accept()
{
    m_settings.backColour = m_background->GetColor();
    m_settings.sentColour = m_sent->GetColor();
    m_settings.editColour = m_edit->GetColor();
    // Whatever length the picker returns, the check below cuts the text to kFontLimit before it is
    // saved.
    m_settings.font = m_font->GetFontText(BasketSettings::kFontLimit + 1);
    if (m_settings.font.size() > BasketSettings::kFontLimit)
        m_settings.font.resize(BasketSettings::kFontLimit);
    // Saved before the base call closes the dialog, so a caller that sees Accepted finds the
    // settings already written.
    m_settings.Save();
    QDialog::accept();
}
