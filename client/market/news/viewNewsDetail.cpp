/*
 * Displays a story as read-only, wrapped text in the stored colours and font, and tries to open
 * its link on a double click. Each view enters itself in a shared list for as long as it lives,
 * which lets ApplyLookToAll change the look of all open views at once.
 */
#include "client/market/news/viewNewsDetail.h"

#include "client/market/news/NewsLook.h"
#include "client/market/news/NewsStoryLink.h"
#include "core/text/LogFont.h"
#include "core/text/strfuncs.h"
#include "ui/GdiQt.h"

#include <QPalette>

#include <algorithm>
#include <vector>

namespace {

std::vector<viewNewsDetail*>& OpenViews()
{
    static std::vector<viewNewsDetail*> views;
    return views;
}

} // namespace

viewNewsDetail::viewNewsDetail(QWidget* parent) : MultiLineEdit(parent)
{
    setObjectName(QStringLiteral("viewNewsDetail"));
    setReadOnly(true);
    setLineWrapMode(MultiLineEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    OpenViews().push_back(this);
    const NewsLook look = NewsLook::ReadForStory();
    ApplyLook(look.storyBack, look.storyText, look.storyFont);
}

viewNewsDetail::~viewNewsDetail()
{
    auto& views = OpenViews();
    // The list holds plain pointers it does not own; without this step ApplyLookToAll would call a
    // destroyed view.
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

void viewNewsDetail::SetText(const QString& text)
{
    setPlainText(text);
}

QString viewNewsDetail::Text() const
{
    return toPlainText();
}

void viewNewsDetail::ApplyLook(COLORREF background, COLORREF text, const std::string& fontText)
{
    m_background = background;
    m_text = text;
    m_fontText = fontText.substr(0, NewsLook::kMaxFontText);
    QPalette colours = palette();
    // All three groups are set, so the colours stay the same when the window loses the focus or is
    // disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, ToQColor(m_background));
        colours.setColor(group, QPalette::Text, ToQColor(m_text));
    }
    setPalette(colours);
    LogFont font;
    // A font text that does not parse leaves the font as it was.
    if (ParseFontText(font, m_fontText))
        setFont(ToQFont(font));
    viewport()->update();
}

void viewNewsDetail::ApplyLookToAll(COLORREF background, COLORREF text, const std::string& fontText)
{
    for (viewNewsDetail* view : OpenViews())
        view->ApplyLook(background, text, fontText);
}

void viewNewsDetail::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The link is searched in the whole text, not at the word clicked, and the base class gets the
    // event whether or not one was opened.
    OpenNewsStoryLink(toPlainText());
    MultiLineEdit::mouseDoubleClickEvent(event);
}
