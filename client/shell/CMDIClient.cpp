#include "client/shell/CMDIClient.h"

#include "client/shell/MdiPlacement.h"
#include "client/shell/dlgMainFrameBackCfg.h"
#include "core/DBHelper.h"
#include "core/text/strfuncs.h"
#include "ui/GdiQt.h"

#include <QPainter>
#include <QResizeEvent>

CMDIClient::CMDIClient(QWidget* parent) : QMdiArea(parent)
{
    setObjectName(QStringLiteral("MDIClient"));
    // A window placed or sized past the client area stays reachable, as on
    // the desktop the users came from.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const DBHelper& db = DBHelper::GetInstance();
    const std::string title = db.GetValueBuf("Frame", "Title", 50).value_or(std::string());
    displayText = title.empty() ? kBuiltInText : title;
    fontText = db.GetValue("Frame", "Font");
    if (fontText.empty())
        fontText = kDefaultFont;
    backColour = static_cast<COLORREF>(db.GetInt("Frame", "ColBk"));
    if (backColour == 0)
        backColour = kDefaultBack;
    textColour = static_cast<COLORREF>(db.GetInt("Frame", "ColFg"));
    if (textColour == 0)
        textColour = kDefaultText;
}

void CMDIClient::EditBackground()
{
    dlgMainFrameBackCfg dialog(this);
    dialog.backColour = backColour;
    dialog.textColour = textColour;
    dialog.displayText = displayText;
    dialog.fontText = fontText;
    if (dialog.Run() != QDialog::Accepted)
        return;
    fontText = dialog.fontText;
    backColour = dialog.backColour;
    textColour = dialog.textColour;
    displayText = dialog.displayText;
    DBHelper& db = DBHelper::GetInstance();
    db.SetInt("Frame", "ColBk", static_cast<int>(backColour));
    db.SetInt("Frame", "ColFg", static_cast<int>(textColour));
    db.SetValue("Frame", "Font", fontText);
    viewport()->update();
}

void CMDIClient::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), ToQColor(backColour));
    LogFont font;
    ParseFontText(font, fontText);
    painter.setFont(ToQFont(font));
    painter.setPen(ToQColor(textColour));
    painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(displayText));
}

void CMDIClient::resizeEvent(QResizeEvent* event)
{
    // The area lays the icons along its new bottom, under the screens (it is called also
    // when a scroll bar shows or hides): they go back where the program keeps them.
    QMdiArea::resizeEvent(event);
    ArrangeIconsInside(*this);
    viewport()->update();
}

void CMDIClient::timerEvent(QTimerEvent* event)
{
    // The area lays the icons along its bottom again a moment after a maximized screen
    // was fitted to a new size (a screen restored by Tile or Cascade among them).
    QMdiArea::timerEvent(event);
    ArrangeIconsInside(*this);
}

void CMDIClient::ArrangeIcons()
{
    ArrangeIconsInside(*this);
}
