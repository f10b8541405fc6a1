/*
 * Registers the factories from which the news frames create their panes, so it must run before a
 * news frame is built.
 */
#include "client/market/news/NewsScreens.h"

#include "client/market/news/viewNewsDetail.h"
#include "client/market/news/viewNewsView.h"

void RegisterNewsScreens()
{
    NewsViewPanes::Register([](QWidget* parent) -> INewsViewPane* { return new viewNewsView(parent); });
    NewsDetailPanes::Register([](QWidget* parent) -> INewsDetailPane* { return new viewNewsDetail(parent); });
}
