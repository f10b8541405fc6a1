/*
 * Gives a grid's default cells their starting format and font and measures the sizes taken from
 * that font. The constructor goes through SetFont, so metrics, margin and standard size are set
 * from the start.
 */
#include "ui/grid/CGridDefaultCell.h"

#include "ui/GdiQt.h"

#include <QApplication>

namespace {

// The font of the system's message boxes, which grids start with.
QFont MessageFont()
{
    // The cast also fails on a null instance, and QApplication::font needs the widget application.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QApplication::font("QMessageBox");
    return QFont();
}

} // namespace

CGridDefaultCell::CGridDefaultCell()
{
    m_format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    const LogFont font = ToLogFont(MessageFont());
    SetFont(&font);
}

CGridDefaultCell::~CGridDefaultCell() = default;

void CGridDefaultCell::SetFont(const LogFont* font)
{
    if (!font)
        return;
    CGridCell::SetFont(font);
    m_fontObject = ToQFont(*font);
    if (!QGuiApplication::instance()) {
        // Nothing to measure with.
        m_metrics.reset();
        m_lineHeight = 0;
        m_rawFont = QRawFont();
        m_margin = 3;
        m_size = QSize(40, 16);
        return;
    }
    m_metrics.emplace(m_fontObject);
    m_lineHeight = m_metrics->height();
    m_rawFont = QRawFont::fromFont(m_fontObject);
    m_margin = uint32_t(m_metrics->horizontalAdvance(QLatin1Char(' ')));
    m_size = QSize(m_metrics->horizontalAdvance(QStringLiteral(" XXXXXXXXXXXX ")), m_lineHeight);
    // A quarter more than the line height: 16 pixels of text give a height of 20.
    m_size.setHeight(m_size.height() * 5 / 4);
}
