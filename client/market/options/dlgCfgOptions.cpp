/*
 * Builds the option configuration dialog from a look and a set of chain settings, and hands back
 * edited copies of both. Look() reads its values straight from the widgets. Settings() reads the
 * switches and the grouping from the widgets, but takes the three filter numbers from m_settings,
 * where accept() puts them after checking. The caller therefore needs a successful accept() before
 * Settings() holds the typed numbers.
 */
#include "client/market/options/dlgCfgOptions.h"

#include "core/Globalization.h"
#include "ui/controls/CColorPickStatic.h"
#include "ui/controls/CFontPickStatic.h"
#include "ui/controls/NumberBox.h"
#include "ui/controls/NumberBoxText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

// The language text of a key, else the template's text; `suffix` follows either.
QString Lang(const char* key, const char* english, const QString& suffix = {})
{
    // Only a translated text gets the suffix. The English fallbacks passed with one already carry
    // their number, so "Level 1" does not become "Level 1 1".
    const std::string text = GetLangText(key);
    return (text.empty() ? QString::fromLatin1(english) : QString::fromStdString(text) + suffix);
}

// Stores the numeric id as the object name and returns the same pointer with its own type, so a
// widget can be created, named and placed in one expression.
template <class W>
W* Named(W* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// The swatch has no parent yet; adding it to a grid whose layout belongs to a widget gives it one,
// and with that an owner.
CColorPickStatic* Swatch(int id, COLORREF colour)
{
    auto* swatch = Named(new CColorPickStatic, id);
    swatch->SetColor(colour);
    swatch->setMinimumSize(40, 18);
    return swatch;
}

// A filter box is named by its check box.
std::string Label(const QCheckBox* box)
{
    // Trimmed because a caption may carry padding, as the English "Volume Filter " does.
    return box->text().trimmed().toStdString();
}

} // namespace

// Creates every widget and fills it from the two arguments, whose copies stay in m_look and
// m_settings as the base for the results. Nothing is written back to the caller's objects.
dlgCfgOptions::dlgCfgOptions(const OptionLook& look, const ChainSettings& settings, QWidget* parent)
    : QDialog(parent), m_look(look), m_settings(settings)
{
    setObjectName(QStringLiteral("dlgCfgOptions"));
    setWindowTitle(Lang("option_config", "Option Configure"));
    auto* layout = new QVBoxLayout(this);

    // Both group boxes share the language key "level"; the suffix tells them apart.
    auto* level1 = Named(new QGroupBox(Lang("level", "Level 1", QStringLiteral(" 1"))), 1703);
    auto* grid1 = new QGridLayout(level1);
    grid1->addWidget(Named(new QLabel(Lang("font", "Level 1 Font")), 1705), 0, 0);
    m_level1Font = Named(new CFontPickStatic, 1481);
    m_level1Font->setText(QStringLiteral("ABCDabcd"));
    m_level1Font->SetFontText(look.level1Font);
    m_level1Font->SetTextColor(look.level1FontColour);
    grid1->addWidget(m_level1Font, 0, 1);
    grid1->addWidget(Named(new QLabel(Lang("background", "Background")), 1707), 1, 0);
    m_background = Swatch(1531, look.background);
    grid1->addWidget(m_background, 1, 1);
    grid1->addWidget(Named(new QLabel(Lang("shade_area", "Shade Area")), 1708), 2, 0);
    m_shade = Swatch(1299, look.shade);
    grid1->addWidget(m_shade, 2, 1);
    // Built by hand rather than with Lang because here the fixed part goes before the translated
    // word, not after it.
    const std::string strike = GetLangText("strike");
    grid1->addWidget(Named(new QLabel(strike.empty() ? QStringLiteral("SPX (strike)")
                                                     : QStringLiteral("(SPX) ") + QString::fromStdString(strike)),
                           1709),
                     3, 0);
    m_strike = Swatch(1300, look.strike);
    grid1->addWidget(m_strike, 3, 1);
    m_lines[0] = Named(new QCheckBox(Lang("horizontal_line", "Horizontal Grid line")), 1532);
    m_lines[1] = Named(new QCheckBox(Lang("vertical_line", "Vertical Grid line")), 1533);
    grid1->addWidget(m_lines[0], 4, 0);
    grid1->addWidget(m_lines[1], 4, 1);
    grid1->addWidget(Named(new QLabel(Lang("level1_grouping", "Level 1 Group")), 1714), 5, 0);
    m_grouping = Named(new QComboBox, 1450);
    // The translations are used only when all three exist, so the list never mixes languages. The
    // order matters: the position of an item is the grouping mode it stands for, 0 for none, 1 for
    // expiry date and 2 for strike.
    const std::string items[] = {GetLangText("no_group"), GetLangText("byexpire_date"), GetLangText("bystrike_price")};
    if (!items[0].empty() && !items[1].empty() && !items[2].empty())
        for (const std::string& item : items)
            m_grouping->addItem(QString::fromStdString(item));
    else
        m_grouping->addItems({QStringLiteral("No Group"), QStringLiteral("By Expire Date"), QStringLiteral("By Strike Price")});
    m_grouping->setCurrentIndex(settings.GroupingMode());
    grid1->addWidget(m_grouping, 5, 1);
    layout->addWidget(level1);

    auto* level2 = Named(new QGroupBox(Lang("level", "Level 2", QStringLiteral(" 2"))), 1704);
    auto* grid2 = new QGridLayout(level2);
    grid2->addWidget(Named(new QLabel(Lang("font", "Level 2 Font")), 1706), 0, 0);
    m_level2Font = Named(new CFontPickStatic, 1482);
    m_level2Font->setText(QStringLiteral("ABCDabcd"));
    m_level2Font->SetFontText(look.level2Font);
    m_level2Font->SetTextColor(look.level2FontColour);
    grid2->addWidget(m_level2Font, 0, 1);
    // Bands count from 0 in the caption, the ids and the array, but sit one grid row lower because
    // row 0 holds the font. Band 2, for example, has label id 1712, swatch id 1303 and row 3.
    for (int i = 0; i < 4; ++i) {
        grid2->addWidget(Named(new QLabel(Lang("color_band", qPrintable(QStringLiteral("Color Brand %1").arg(i)),
                                               QStringLiteral(" %1").arg(i))),
                               1710 + i),
                         1 + i, 0);
        m_brands[i] = Swatch(1301 + i, look.brands[static_cast<size_t>(i)]);
        grid2->addWidget(m_brands[i], 1 + i, 1);
    }
    // Entries 0 and 1 of m_lines belong to level 1, 2 and 3 to level 2, with horizontal before
    // vertical in each pair. The array of initial states below and Look() rely on that order.
    m_lines[2] = Named(new QCheckBox(Lang("horizontal_line", "Horizontal Grid line")), 1296);
    m_lines[3] = Named(new QCheckBox(Lang("vertical_line", "Vertical Grid line")), 1305);
    grid2->addWidget(m_lines[2], 5, 0);
    grid2->addWidget(m_lines[3], 5, 1);
    layout->addWidget(level2);

    const int lines[] = {look.level1Horizontal, look.level1Vertical, look.level2Horizontal, look.level2Vertical};
    for (int i = 0; i < 4; ++i)
        m_lines[i]->setChecked(lines[i] != 0);

    // Each filter has a check box for its flag and an edit box for its number. The edit box stays
    // enabled when the filter is off, so a number can be changed without switching the filter on.
    auto* filters = new QGridLayout;
    m_volumeOn = Named(new QCheckBox(Lang("volume_filter", "Volume Filter ")), 1491);
    m_volumeOn->setChecked(settings.flags & ChainSettings::kVolumeFilter);
    m_volume = Named(new QLineEdit(QString::asprintf("%d", settings.volumeMinimum)), 1492);
    m_priceOn = Named(new QCheckBox(Lang("price_filter", "Price Filter")), 1494);
    m_priceOn->setChecked(settings.flags & ChainSettings::kPriceFilter);
    m_price = Named(new QLineEdit(NumberBoxText(settings.priceDistance)), 1493);
    m_expiryOn = Named(new QCheckBox(Lang("expire_filter", "Expire Day Filter")), 1495);
    m_expiryOn->setChecked(settings.flags & ChainSettings::kExpiryFilter);
    m_expiry = Named(new QLineEdit(QString::asprintf("%d", settings.expiryMonths)), 1496);
    m_translate = Named(new QCheckBox(Lang("translate_exchange", "Translate Exchange")), 1487);
    m_translate->setChecked(settings.flags & ChainSettings::kTranslateExchange);
    filters->addWidget(m_volumeOn, 0, 0);
    filters->addWidget(m_volume, 0, 1);
    filters->addWidget(m_priceOn, 1, 0);
    filters->addWidget(m_price, 1, 1);
    filters->addWidget(m_expiryOn, 2, 0);
    filters->addWidget(m_expiry, 2, 1);
    filters->addWidget(m_translate, 3, 0);
    filters->addWidget(Named(new QRadioButton(Lang("located_top", "Located on Top")), 1022), 4, 0);
    filters->addWidget(Named(new QRadioButton(Lang("located_bottom", "Located on Bottom")), 1023), 4, 1);
    layout->addLayout(filters);

    // The standard buttons get the object names "1" and "2" and a translated caption, while their
    // roles still decide which signal they raise.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("1"));
    ok->setText(Lang("ok", "OK"));
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setText(Lang("cancel", "Cancel"));
    // QDialog::accept is virtual, so this connection runs the override in this class and the
    // number boxes are checked before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Works whether or not accept() has run, since nothing here depends on the checked numbers.
OptionLook dlgCfgOptions::Look() const
{
    OptionLook look = m_look;
    // Asks for 50, one more than the 49 characters OptionLook keeps.
    look.level1Font = m_level1Font->GetFontText(OptionLook::kFontTextMax + 1);
    look.level2Font = m_level2Font->GetFontText(OptionLook::kFontTextMax + 1);
    look.level1FontColour = m_level1Font->GetTextColor();
    look.level2FontColour = m_level2Font->GetTextColor();
    look.background = m_background->GetColor();
    look.shade = m_shade->GetColor();
    look.strike = m_strike->GetColor();
    for (int i = 0; i < 4; ++i)
        look.brands[static_cast<size_t>(i)] = m_brands[i]->GetColor();
    // Switches come back as 0 or 1, so a stored value such as 5, which showed as checked, is
    // returned as 1.
    look.level1Horizontal = m_lines[0]->isChecked() ? 1 : 0;
    look.level1Vertical = m_lines[1]->isChecked() ? 1 : 0;
    look.level2Horizontal = m_lines[2]->isChecked() ? 1 : 0;
    look.level2Vertical = m_lines[3]->isChecked() ? 1 : 0;
    return look;
}

// Starts from m_settings so that whatever the dialog does not edit is carried over unchanged.
ChainSettings dlgCfgOptions::Settings() const
{
    ChainSettings settings = m_settings;
    // Clears the four switches and the bits of 0x30 before setting the checked ones again. Without
    // this an unchecked box could not turn its flag off. All other bits keep their value.
    int flags = settings.flags & ~(ChainSettings::kTranslateExchange | ChainSettings::kVolumeFilter |
                                   ChainSettings::kPriceFilter | ChainSettings::kExpiryFilter | 0x30);
    if (m_translate->isChecked())
        flags |= ChainSettings::kTranslateExchange;
    if (m_volumeOn->isChecked())
        flags |= ChainSettings::kVolumeFilter;
    if (m_priceOn->isChecked())
        flags |= ChainSettings::kPriceFilter;
    if (m_expiryOn->isChecked())
        flags |= ChainSettings::kExpiryFilter;
    // Stored before SetGroupingMode is called; assigned afterwards, the local copy would overwrite
    // any flag bits that call had changed.
    settings.flags = flags;
    const int mode = m_grouping->currentIndex();
    // A combo box with no selection reports -1, which is stored as mode 0.
    settings.SetGroupingMode(mode >= 0 && mode <= 4 ? mode : 0);
    return settings;
}

// Checks all three numbers first and stores them only when every one is good, so a refused entry
// leaves m_settings as it was. On a refusal the focus goes to the box concerned and the dialog
// stays open, because QDialog::accept is not reached. The boxes are checked even when their filter
// is switched off.
void dlgCfgOptions::accept()
{
    // The whole numbers are read as 64-bit values but kept as int, hence the limit of 2147483647.
    constexpr int64_t kMaxWhole = std::numeric_limits<int32_t>::max();
    const std::optional<int64_t> volume =
        ReadWholeBox(m_volume->text(), WholeBox{Label(m_volumeOn), 0, kMaxWhole, 0});
    // Tests whether there is a result, not its value, so an entry of 0 passes.
    if (!volume)
        return m_volume->setFocus();
    const std::optional<double> price =
        ReadDecimalBox(m_price->text(), DecimalBox{Label(m_priceOn), 0, std::numeric_limits<double>::max(), 0.0});
    if (!price)
        return m_price->setFocus();
    const std::optional<int64_t> months =
        ReadWholeBox(m_expiry->text(), WholeBox{Label(m_expiryOn), 0, kMaxWhole, 0});
    if (!months)
        return m_expiry->setFocus();
    // The typed numbers reach m_settings only here, and Settings() copies them from there.
    m_settings.volumeMinimum = static_cast<int>(*volume);
    m_settings.priceDistance = *price;
    m_settings.expiryMonths = static_cast<int>(*months);
    QDialog::accept();
}
