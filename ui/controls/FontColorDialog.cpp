/*
 * Embeds Qt's font chooser and a colour swatch in one dialog and converts between LogFont and
 * QFont on the way in and out. The constructor seeds both controls, and the getters read their
 * current state, whichever way the dialog was closed. The initial record is kept so that
 * GetLogFont can restore its face name.
 */
#include "ui/controls/FontColorDialog.h"

#include "ui/GdiQt.h"
#include "ui/controls/CColorPickStatic.h"

#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The chooser lists installed faces in points: start it on the face that is drawn and
// the point size nearest the record's pixel height.
QFont ChooserFont(const LogFont& font)
{
    QFont shown = ToQFont(font);
    const QFontInfo drawn(shown);
    shown.setFamily(drawn.family());
    if (shown.pixelSize() > 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
        // Points are 1/72 inch: 16 pixels at 96 dpi become 12 points.
        shown.setPointSizeF(shown.pixelSize() * 72.0 / dpi);
    }
    return shown;
}

} // namespace

FontColorDialog::FontColorDialog(const LogFont& font, COLORREF textColour, QWidget* parent)
    : QDialog(parent),
      m_initial(font),
      m_fontChooser(new QFontDialog(this)),
      m_colour(new CColorPickStatic(this))
{
    setWindowTitle(tr("Font"));

    m_fontChooser->setObjectName(QStringLiteral("fontChooser"));
    // A QFontDialog is a window by default; this flag makes it an ordinary child that the layout
    // can hold.
    m_fontChooser->setWindowFlags(Qt::Widget);
    // A native dialog could not be embedded, and this dialog supplies its own OK and Cancel.
    m_fontChooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    m_fontChooser->setCurrentFont(ChooserFont(font));

    m_colour->setObjectName(QStringLiteral("textColour"));
    m_colour->setFixedSize(48, 20);
    m_colour->SetColor(textColour);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(new QLabel(tr("Color:"), this));
    colourRow->addWidget(m_colour);
    colourRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fontChooser);
    layout->addLayout(colourRow);
    layout->addWidget(buttons);
}

LogFont FontColorDialog::GetLogFont() const
{
    const QFont chosen = m_fontChooser->currentFont();
    LogFont result = ToLogFont(chosen);
    // The chooser was started on the drawn face, so finding that face again means the user kept
    // it; the requested name is then put back in place of the substitute's.
    if (QFontInfo(ToQFont(m_initial)).family() == chosen.family())
        result.faceName = m_initial.faceName;
    return result;
}

COLORREF FontColorDialog::GetTextColor() const
{
    return m_colour->GetColor();
}
