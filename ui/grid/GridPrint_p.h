#pragma once

#include <QFont>
#include <QSize>

#include <optional>
#include <vector>

// The layout values of a print-out: heights, top, bottom and gap in character heights,
// left and right margins in character widths. Top and bottom are kept but not laid out.
struct GridPrintMargins
{
    int header = 2;
    int footer = 2;
    int left = 4;
    int right = 4;
    int top = 1;
    int bottom = 1;
    int gap = 1;
};

// The grid's state during one print job, all measures in grid units except the paper.
struct GridPrintState
{
    GridPrintMargins margins;
    std::optional<QFont> font; // only between the beginning and the end of a job
    QSize charSize;            // average character width, character height
    QSize paperSize;           // printer pixels
    QSize logicalPageSize;
    int pageHeight = 0;        // room for data rows
    int pageWidth = 0;         // room for non-fixed columns
    int printColumn = 0;       // first column printed on the current page
    int currentPrintRow = 0;   // first data row of the current page
    int endPrintRow = 0;       // the row after the current page's last
    std::vector<int> pageStarts; // first data row of each page
};
