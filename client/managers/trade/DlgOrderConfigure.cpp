/*
 * Edits a font, a set of colours and a flag word through controls that are separate from the
 * stored values. The constructor builds the controls from two tables, InitDialog copies the values
 * into them once, and accept copies them back, so a cancelled dialog leaves the values as the
 * opener set them. Values have to be set before the first exec or InitDialog to show up in the
 * controls.
 */
#include "client/managers/trade/DlgOrderConfigure.h"

#include "client/managers/ColourControls.h"
#include "client/managers/trade/DialogButton.h"
#include "client/shell/LangUi.h"
#include "ui/controls/CColorPickStatic.h"
#include "ui/controls/CFontPickStatic.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Ties a description of a label and swatch to the slot that its colour has in m_colours and
// m_swatches.
struct ColourControl
{
    DlgOrderConfigure::Colour colour;
    colourcontrols::ColourControl control;
};

// Table order is the row order on screen and differs from the enum; the first field makes the
// link. Between them the two tables must name every Colour, since InitDialog and accept use each
// entry of m_swatches without a null check.
constexpr ColourControl kTextColours[] = {
    {DlgOrderConfigure::BuyText, {"1158", "1363", "Buy Side", "buy_side"}},
    {DlgOrderConfigure::SellText, {"1690", "1364", "Sell Side", "sell_side"}},
    {DlgOrderConfigure::LogText, {"1159", "1365", "Log", "log"}},
    {DlgOrderConfigure::SymbolsText, {"1691", "1366", "Symbol", "symbol"}},
};

constexpr ColourControl kBackColours[] = {
    {DlgOrderConfigure::OrdersBack, {"1692", "1396", "Orders", "order"}},
    {DlgOrderConfigure::TradesBack, {"1693", "1397", "Trades,Tickets", "trade_ticket"}},
    {DlgOrderConfigure::LogBack, {"1695", "1398", "Log", "log"}},
    {DlgOrderConfigure::SymbolsBack, {"1696", "1399", "Symbol", "symbol"}},
};

} // namespace

DlgOrderConfigure::DlgOrderConfigure(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgOrderConfigure"));
    setWindowTitle(QStringLiteral("Order Configure"));

    const colourcontrols::FontRow font = colourcontrols::MakeFontRow(this);
    m_fontSample = font.sample;
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(font.label);
    fontRow->addWidget(m_fontSample, 1);

    // Builds one titled group with a row per table entry and, on the way, files each swatch under
    // its Colour.
    const auto setupGroup = [this](const char* id, const char* title, const char* langKey, const auto& controls) {
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        box->setObjectName(QString::fromLatin1(id));
        SetWndLangText(box, langKey);
        auto* grid = new QGridLayout(box);
        int row = 0;
        for (const ColourControl& c : controls) {
            const colourcontrols::ColourRow made = colourcontrols::MakeColourRow(c.control, box);
            m_swatches[c.colour] = made.swatch;
            grid->addWidget(made.label, row, 0);
            grid->addWidget(made.swatch, row, 1);
            ++row;
        }
        return box;
    };
    QGroupBox* textBox = setupGroup("1157", "Text Color", "text_color", kTextColours);
    QGroupBox* backBox = setupGroup("1694", "Background Color", "background_color", kBackColours);
    auto* groups = new QHBoxLayout;
    groups->addWidget(textBox);
    groups->addWidget(backBox);

    m_liquidity = new QCheckBox(QStringLiteral("Show Add/Remove Liquidity flag"), this);
    m_liquidity->setObjectName(QStringLiteral("1489"));
    SetWndLangText(m_liquidity, "show_flag");

    QPushButton* ok = MakeDialogButton("IDOK", "OK", "ok", this);
    // MakeDialogButton turns auto-default off, so the button for the Enter key is named here.
    ok->setDefault(true);
    QPushButton* cancel = MakeDialogButton("IDCANCEL", "Cancel", "cancel", this);
    connect(ok, &QPushButton::clicked, this, &DlgOrderConfigure::accept);
    connect(cancel, &QPushButton::clicked, this, &DlgOrderConfigure::reject);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch();
    okRow->addWidget(ok);
    okRow->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fontRow);
    layout->addLayout(groups);
    layout->addWidget(m_liquidity);
    layout->addLayout(okRow);
    SetWndLangText(this, "order_config");
}

// The flag set here keeps exec and accept from filling the controls again, which would overwrite
// what the user or a test has put into them.
void DlgOrderConfigure::InitDialog()
{
    m_initialised = true;
    m_fontSample->SetPickMode(1);
    m_fontSample->SetFontText(m_font);
    m_fontSample->SetTextColor(0);
    for (int i = 0; i < ColourCount; ++i)
        m_swatches[i]->SetColor(m_colours[i]);
    // Tests bit 0 alone: flags 6 leave the box clear, 7 tick it.
    m_liquidity->setChecked(m_displayFlags & kShowLiquidity);
}

int DlgOrderConfigure::exec()
{
    if (!m_initialised)
        InitDialog();
    return QDialog::exec();
}

void DlgOrderConfigure::accept()
{
    // Without a prior exec the controls are still unfilled, and reading them would replace the
    // stored values with their initial state.
    if (!m_initialised)
        InitDialog();
    m_font = m_fontSample->GetFontText(CFontPickStatic::kFontTextLimit);
    for (int i = 0; i < ColourCount; ++i)
        m_colours[i] = m_swatches[i]->GetColor();
    // Changes bit 0 and keeps the others: 6 becomes 7 when ticked, 7 becomes 6 when cleared.
    m_displayFlags = m_liquidity->isChecked() ? m_displayFlags | kShowLiquidity : m_displayFlags & ~kShowLiquidity;
    QDialog::accept();
}
