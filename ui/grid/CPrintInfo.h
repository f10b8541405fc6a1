#pragma once

#include <QRect>

// What a print job tells each of the grid's printing steps: the pages and the
// rectangle the step draws into (grid units once a page is being printed).
struct CPrintInfo
{
    int minPage = 1;
    int maxPage = 1;
    int currentPage = 1;
    QRect drawRect;
};
