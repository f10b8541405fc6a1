/*
 * Finds the web link in a story's text and hands it to a replaceable opener once it has passed as
 * a well-formed web address with a host.
 */
#include "client/market/news/NewsStoryLink.h"

#include "core/ActionLog.h"

#include <QDesktopServices>

#include <algorithm>

namespace {

constexpr qsizetype kLinkStartLimit = 100;

NewsUrlOpener& Opener()
{
    static NewsUrlOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

} // namespace

QString NewsStoryLink(const QString& text)
{
    const qsizetype start = text.indexOf(QLatin1String("http:"));
    if (start < 0 || start >= kLinkStartLimit)
        return {};
    const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'), start);
    const qsizetype blank = text.indexOf(QLatin1Char(' '), start);
    // With the start at 12, a blank at 40 and a line feed at 90, the link has 28 characters; if
    // either end is missing there is no link.
    if (lineFeed < 0 || blank < 0)
        return {};
    return text.mid(start, std::min(lineFeed, blank) - start);
}

NewsUrlOpener SetNewsUrlOpener(NewsUrlOpener opener)
{
    NewsUrlOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

bool OpenNewsStoryLink(const QString& text)
{
    const QString link = NewsStoryLink(text);
    if (link.isEmpty())
        return false;
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        GetActionLog().Write(0, "News link is not a web address; not opened");
        return false;
    }
    // An empty opener gives false here; calling it would throw std::bad_function_call.
    return Opener() && Opener()(url);
}
