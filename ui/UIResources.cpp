/*
 * Draws the images that several windows share and keeps them in one UIResources object. Load
 * builds each list by handing Strip a count, a cell size and a draw function; Strip calls that
 * function once per image, with the image's index and its rectangle in the row. The scroll-bar and
 * spin skins are grids of cells with their own functions, and the link marks are single pixmaps.
 * Load fills the members in place, so an address taken from an accessor earlier stays good and
 * leads to the finished images afterwards. Load needs a running QApplication, since Qt cannot make
 * pixmaps without one.
 */
#include "ui/UIResources.h"

#include "core/UIColors.h"
#include "ui/GdiQt.h"
#include "ui/controls/CScrollBarST.h"
#include "ui/grid/CGridCtrl.h"

#include <QPainter>
#include <QPainterPath>

#include <cstring>
#include <functional>

// Every image is drawn here from simple shapes, at the sizes and counts the windows
// expect of it.

namespace {

// Taken from the scroll-bar class, so the skin drawn here keeps the cell size that class declares.
constexpr int kCell = CScrollBarST::kCell;

QColor Colour(uint32_t colour)
{
    return ToQColor(colour);
}

using DrawImage = std::function<void(QPainter&, int index, const QRect& cell)>;

// A strip of `count` images of `size` on `background`, each drawn by `draw`.
QPixmap Strip(int count, QSize size, const QColor& background, const DrawImage& draw)
{
    // Image i starts at x = i * width: ten images of 16 x 16 make a strip of 160 x 16, with image
    // 3 at x = 48.
    QPixmap strip(size.width() * count, size.height());
    strip.fill(background);
    // One painter serves the whole strip, so the pen, brush and font one image leaves behind are
    // what the next one starts with.
    QPainter painter(&strip);
    // Edge pixels of the shapes are then either the drawn colour or the plain background, with no
    // blend between them. GaugeFace turns smoothing on again for itself.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < count; ++i)
        draw(painter, i, QRect(QPoint(i * size.width(), 0), size));
    return strip;
}

// Draws a filled arrow head about the middle of the box; any direction but up, down and left gives
// the right arrow. It leaves its pen and brush set on the painter.
void Triangle(QPainter& painter, const QRect& box, Qt::ArrowType direction, const QColor& colour)
{
    const QPoint c = box.center();
    // Half the length of the base, at least 2 so that a tiny box still shows an arrow. A 17-pixel
    // box at 0 has its centre at 8 and h = 4: the up arrow has its base from (4, 10) to (12, 10)
    // and its tip at (8, 5).
    const int h = std::max(2, std::min(box.width(), box.height()) / 4);
    QPolygon shape;
    switch (direction) {
    case Qt::UpArrow:
        shape << QPoint(c.x() - h, c.y() + h / 2) << QPoint(c.x() + h, c.y() + h / 2) << QPoint(c.x(), c.y() - h / 2 - 1);
        break;
    case Qt::DownArrow:
        shape << QPoint(c.x() - h, c.y() - h / 2) << QPoint(c.x() + h, c.y() - h / 2) << QPoint(c.x(), c.y() + h / 2 + 1);
        break;
    case Qt::LeftArrow:
        shape << QPoint(c.x() + h / 2, c.y() - h) << QPoint(c.x() + h / 2, c.y() + h) << QPoint(c.x() - h / 2 - 1, c.y());
        break;
    default:
        shape << QPoint(c.x() - h / 2, c.y() - h) << QPoint(c.x() - h / 2, c.y() + h) << QPoint(c.x() + h / 2 + 1, c.y());
        break;
    }
    painter.setPen(colour);
    painter.setBrush(colour);
    painter.drawPolygon(shape);
}

// Nine columns by three state rows of 17-pixel cells: arrows, thumbs, tracks, corner.
QPixmap ScrollBarSkin()
{
    // The pixmap is not filled first, so its pixels are undefined until drawn: the loop below has
    // to paint all nine columns in each of the three rows.
    QPixmap skin(9 * kCell, 3 * kCell);
    QPainter painter(&skin);
    const QColor track = Colour(UIColors::kSkinTrack);
    const Qt::ArrowType arrows[4] = {Qt::UpArrow, Qt::DownArrow, Qt::LeftArrow, Qt::RightArrow};
    for (int state = 0; state < 3; ++state) {
        const int y = state * kCell;
        for (int a = 0; a < 4; ++a) {
            // Columns 2 and 3 hold the vertical thumb and track, so the left and right arrows (a =
            // 2 and 3) move on to columns 4 and 5.
            const QRect cell((a < 2 ? a : a + 2) * kCell, y, kCell, kCell);
            painter.fillRect(cell, Colour(UIColors::kSkinArrowBack));
            Triangle(painter, cell, arrows[a], Colour(UIColors::kSkinArrowMark[state]));
        }
        // Thumbs: the body inset by 2 across the bar and 1 along it.
        const QRect vThumb(2 * kCell, y, kCell, kCell);
        painter.fillRect(vThumb, track);
        painter.fillRect(vThumb.adjusted(2, 1, -2, -1), Colour(UIColors::kSkinThumb[state]));
        const QRect hThumb(6 * kCell, y, kCell, kCell);
        painter.fillRect(hThumb, track);
        painter.fillRect(hThumb.adjusted(1, 2, -1, -2), Colour(UIColors::kSkinThumb[state]));
        // Tracks and corner look the same in the three states, yet are repeated in each row so
        // that a cell can be taken by column and state alone.
        painter.fillRect(QRect(3 * kCell, y, kCell, kCell), track);
        painter.fillRect(QRect(7 * kCell, y, kCell, kCell), track);
        painter.fillRect(QRect(8 * kCell, y, kCell, kCell), Colour(UIColors::kSkinCorner));
    }
    return skin;
}

// A spin-button skin of 12 x 10 cells: the up arrow in column 0 and the down arrow in
// column 1, normal in row 0 and hot in row 1; the rows below are plain cell colour.
// The marks are chevrons or filled triangles.
QPixmap SpinSkin(QSize size, uint32_t cell, uint32_t hotCell, uint32_t mark, bool chevrons)
{
    constexpr QSize kSpinCell(12, 10);
    QPixmap skin(size);
    // Covers what lies below the two drawn rows: they end at y = 20, so a skin 30 high keeps 10
    // plain lines and one 29 high keeps 9.
    skin.fill(Colour(cell));
    QPainter painter(&skin);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            const QRect box(QPoint(column * kSpinCell.width(), row * kSpinCell.height()), kSpinCell);
            painter.fillRect(box, Colour(row == 1 ? hotCell : cell));
            const Qt::ArrowType direction = column == 0 ? Qt::UpArrow : Qt::DownArrow;
            if (!chevrons) {
                Triangle(painter, box, direction, Colour(mark));
                continue;
            }
            // Two strokes meeting at the middle, 3 pixels from the cell's top and bottom.
            painter.setPen(QPen(Colour(mark), 2));
            // For the up arrow in the cell at 0, 0 the tip is at y = 3 and the ends at y = 9 - 3 =
            // 6. The strokes run from (3, 6) to (5, 3) and from (6, 3) to (8, 6); the down arrow
            // swaps the two heights.
            const int tip = direction == Qt::UpArrow ? box.top() + 3 : box.bottom() - 3;
            const int ends = direction == Qt::UpArrow ? box.bottom() - 3 : box.top() + 3;
            painter.drawLine(box.left() + 3, ends, box.center().x(), tip);
            painter.drawLine(box.center().x() + 1, tip, box.right() - 3, ends);
        }
    }
    return skin;
}

// Simple marks for the grids' icons: coloured discs, squares and arrows.
void Icon(QPainter& painter, int index, const QRect& cell)
{
    static const QColor colours[] = {QColor(0, 170, 0), QColor(220, 0, 0), QColor(0, 120, 220), QColor(230, 180, 0),
                                     QColor(160, 0, 200)};
    // Colour goes by index modulo 5 and shape by index modulo 4, so a pair returns only after 20
    // images. Index 5 has the first colour again, but with the down arrow instead of the up arrow.
    const QColor colour = colours[index % 5];
    const QRect inner = cell.adjusted(3, 3, -3, -3);
    switch (index % 4) {
    case 0:
        Triangle(painter, cell, Qt::UpArrow, colour);
        break;
    case 1:
        Triangle(painter, cell, Qt::DownArrow, colour);
        break;
    case 2:
        painter.setPen(colour);
        painter.setBrush(colour);
        painter.drawEllipse(inner);
        break;
    default:
        painter.fillRect(inner, colour);
        break;
    }
}

void Connection(QPainter& painter, int index, const QRect& cell)
{
    // 0 and 5 are the lines down; 1-4 and 6-9 the frames of a line that is up.
    const bool down = index % 5 == 0;
    const QColor colour = down ? QColor(200, 0, 0) : QColor(0, 190, 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The disc grows with the frame: index 1 gives radius 3 and index 4 gives 3 + 3 = 6. A line
    // that is down stays at 3.
    const int grow = down ? 0 : index % 5 - 1;
    painter.drawEllipse(cell.center(), 3 + grow, 3 + grow);
    // The outline tells the two sets of five apart: grey for 0-4, blue for 5-9.
    painter.setPen(index < 5 ? QColor(40, 40, 40) : QColor(40, 40, 160));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the -1
    // that keeps the outline inside the cell.
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
}

// Caption buttons: list 0 close, 1 maximize, 2 minimize, 3 title menu, 4 the fixed
// picture, 5 the link colours (image n for group n), 6 restore; images normal, hover,
// pressed.
void LinkBox(QPainter& painter, int group, const QRect& box);

void CaptionButton(QPainter& painter, int list, int index, const QRect& cell)
{
    // For this list the index is a link group and not a button state, so it leaves before any
    // button face is drawn and before a brush is set, which LinkBox depends on.
    if (list == 5) {
        LinkBox(painter, index, QRect(cell.left() + 3, cell.top() + 2, 14, 14));
        return;
    }
    painter.setPen(QColor(90, 90, 90));
    painter.setBrush(index % 3 == 0 ? QColor(210, 210, 210) : index % 3 == 1 ? QColor(235, 235, 235) : QColor(170, 170, 170));
    painter.drawRect(cell.adjusted(1, 1, -2, -2));
    painter.setPen(QPen(Qt::black, 2));
    // In the 20 x 18 cell this leaves 8 x 8 pixels for the mark.
    const QRect glyph(cell.left() + 6, cell.top() + 5, cell.width() - 12, cell.height() - 10);
    switch (list) {
    case 0:
        painter.drawLine(glyph.topLeft(), glyph.bottomRight());
        painter.drawLine(glyph.bottomLeft(), glyph.topRight());
        break;
    case 1:
        painter.drawRect(glyph.adjusted(0, 0, -1, -1));
        break;
    case 3:
        Triangle(painter, glyph, Qt::DownArrow, Qt::black);
        break;
    case 4:
        painter.fillRect(glyph, QColor(40, 120, 200));
        break;
    case 6:
        painter.setPen(QPen(Qt::black, 1));
        // The brush still holds the button's face colour, so the second, front frame covers the
        // part of the first that lies behind it.
        painter.drawRect(glyph.adjusted(2, 0, 0, -2));
        painter.drawRect(glyph.adjusted(0, 2, -2, 0));
        break;
    default:
        painter.drawLine(glyph.left(), glyph.bottom(), glyph.right(), glyph.bottom());
        break;
    }
}

// Toolbar buttons: a coloured tile with the button's short mark, in toolbar order:
// trading, account manager, trade manager, time and sales, market watch, top 20,
// level 1 ticker, options, research, chart, alerts, news, chat, network, network tools,
// market clock, home.
void ToolbarImage(QPainter& painter, int index, const QRect& cell)
{
    struct Mark
    {
        const char* text;
        QRgb colour;
    };
    // The array takes its length from the count in the header. Raising that count without adding a
    // mark here leaves an entry with a null text, which strlen below cannot take.
    static constexpr Mark kMarks[UIResources::kToolbarImageCount] = {
        {"T", 0x1f6fb5}, {"A", 0x2e8b57}, {"M", 0x6a5acd}, {"TS", 0xb8860b}, {"W", 0x008b8b}, {"20", 0xcd5c5c},
        {"L1", 0x4682b4}, {"O", 0x8b4513}, {"R", 0x708090}, {"C", 0x228b22}, {"!", 0xd2691e}, {"N", 0x483d8b},
        {"@", 0x20b2aa}, {"NW", 0x556b2f}, {"NT", 0x8b008b}, {"CL", 0xb22222}, {"H", 0x2f4f4f}};
    const Mark& mark = kMarks[index % UIResources::kToolbarImageCount];
    const QRect tile = cell.adjusted(1, 1, -1, -1);
    painter.setPen(QColor(mark.colour).darker(140));
    // QColor made from a QRgb ignores the alpha byte, so these six-digit values give opaque
    // colours.
    painter.setBrush(QColor(mark.colour));
    painter.drawRect(tile.adjusted(0, 0, -1, -1));
    QFont font = painter.font();
    // Two letters need the smaller size to fit the tile, which is 14 x 13 in a 16 x 15 cell.
    font.setPixelSize(std::strlen(mark.text) > 1 ? 8 : 11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(tile, Qt::AlignCenter, QString::fromLatin1(mark.text));
}

// A disc 9 pixels across in the 13-pixel cell, going from red through orange and yellow to green.
void GaugeMark(QPainter& painter, int index, const QRect& cell)
{
    static const QColor colours[] = {Qt::red, QColor(255, 165, 0), Qt::yellow, Qt::green};
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours[index % 4]);
    painter.drawEllipse(cell.adjusted(2, 2, -2, -2));
}

void GaugeFace(QPainter& painter, int, const QRect& cell)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The rectangle of a whole ellipse, of which only the upper half is drawn. For the 188 x 77
    // cell it is 160 x 130 with its middle at y = 71.
    const QRect dial(cell.left() + 14, cell.top() + 6, cell.width() - 28, 2 * (cell.height() - 12));
    const QColor arcs[] = {QColor(220, 40, 40), QColor(240, 200, 40), QColor(40, 180, 60)};
    for (int i = 0; i < 3; ++i) {
        painter.setPen(QPen(arcs[i], 8));
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock; the
        // negative span runs clockwise. Red goes from 180 to 120 degrees, yellow from 120 to 60
        // and green from 60 to 0, so they read from left to right.
        painter.drawArc(dial, (180 - 60 * i) * 16, -60 * 16);
    }
}

// The bars use the same three colours in the same order as the arcs of GaugeFace; a change to one
// needs the other changed too.
void GaugeLabel(QPainter& painter, int index, const QRect& cell)
{
    static const QColor colours[] = {QColor(220, 40, 40), QColor(240, 200, 40), QColor(40, 180, 60)};
    painter.fillRect(cell.adjusted(2, 4, -2, -4), colours[index % 3]);
}

void LinkMark(QPixmap& mark, int index)
{
    mark = QPixmap(20, 18);
    mark.fill(Qt::white);
    QPainter painter(&mark);
    // The same place and size as the box in caption list 5, there on grey and here on white.
    LinkBox(painter, index, QRect(3, 2, 14, 14));
}

void LinkBox(QPainter& painter, int index, const QRect& box)
{
    if (index == 7) {
        // Six stripes, 3 wide, start at 0, 2, 4, 7, 9 and 11, so they leave no gap and the last
        // ends exactly at the 14-pixel edge.
        for (int i = 1; i <= 6; ++i)
            painter.fillRect(QRect(box.left() + (i - 1) * 14 / 6, box.top(), 3, box.height()), Colour(UIColors::kLinkColours[i]));
    } else if (index > 0) {
        painter.fillRect(box, Colour(UIColors::kLinkColours[index]));
    }
    // Colour 0 is the border for each mark, and the whole of mark 0. No brush is set here: the
    // painter must come without one, or the rectangle would paint over the colours just drawn.
    painter.setPen(Colour(UIColors::kLinkColours[0]));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
}

} // namespace

UIResources& UIResources::GetInstance()
{
    // Made on the first call and shared from then on; its images stay empty until Load.
    static UIResources resources;
    return resources;
}

UIResources::~UIResources() = default;

void UIResources::Load()
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // The cell size is given twice, once to lay out the strip and once to the list that divides
    // it; the two have to agree. The strip is filled with the same colour whose address goes to
    // Create.
    m_icons.Create(Strip(10, QSize(16, 16), black, Icon), QSize(16, 16), &black);
    m_historyIcons.Create(Strip(8, QSize(16, 16), white, Icon), QSize(16, 16), &white);
    m_connection.Create(Strip(10, QSize(16, 16), QColor(236, 236, 236), Connection), QSize(16, 16));
    // Images per list, by list number: three states for a button, one for the picture, eight for
    // the link groups 0 to 7. It needs an entry for each element of m_captionButtons.
    const int buttons[7] = {3, 3, 3, 3, 1, 8, 3};
    for (size_t i = 0; i < m_captionButtons.size(); ++i) {
        // A draw function is told only the image's index, so the list number is bound into it
        // here.
        const auto draw = [list = int(i)](QPainter& painter, int index, const QRect& cell) { CaptionButton(painter, list, index, cell); };
        m_captionButtons[i].Create(Strip(buttons[i], QSize(20, 18), QColor(236, 236, 236), draw), QSize(20, 18));
    }
    const QColor face(236, 236, 236);
    m_toolbar.Create(Strip(kToolbarImageCount, QSize(16, 15), face, ToolbarImage), QSize(16, 15));
    m_gaugeMarks.Create(Strip(4, QSize(13, 13), white, GaugeMark), QSize(13, 13));
    // The face's bitmap is taller than the list's image, which keeps its top part.
    m_gaugeFace.Create(Strip(1, QSize(188, 77), white, GaugeFace), QSize(188, 57));
    m_gaugeLabels.Create(Strip(3, QSize(82, 20), white, GaugeLabel), QSize(82, 20));
    m_scrollBarSkin = ScrollBarSkin();
    m_spin = SpinSkin(QSize(24, 30), UIColors::kSpinLightCell, UIColors::kSpinLightHotCell, UIColors::kSpinLightMark, true);
    m_spinAlt = SpinSkin(QSize(24, 29), UIColors::kSpinDarkCell, UIColors::kSpinDarkHotCell, UIColors::kSpinDarkMark, false);
    // The position in the array is the link group that LinkBox draws, with 7 as the striped one.
    for (size_t i = 0; i < m_linkColours.size(); ++i)
        LinkMark(m_linkColours[i], int(i));
}

const CImageList* UIResources::GetCaptionButtonImages(int index) const
{
    // Compared as int before the cast: a negative index is turned away here instead of becoming a
    // huge size_t.
    if (index < 0 || index >= int(m_captionButtons.size()))
        return nullptr;
    return &m_captionButtons[size_t(index)];
}

// Within the range the pointer is never null, but before Load the pixmap it leads to is.
const QPixmap* UIResources::GetLinkColorBitmap(int index) const
{
    if (index < 0 || index >= int(m_linkColours.size()))
        return nullptr;
    return &m_linkColours[size_t(index)];
}

// Gives the address of a member of the shared object, so it is never null, even while the list is
// still empty.
const CImageList* GetUIImageList()
{
    return UIResources::GetInstance().GetUIImageList();
}

const CImageList* GetTradeHistoryImageList()
{
    return UIResources::GetInstance().GetTradeHistoryImageList();
}

const QPixmap* GetScrollBarSkin()
{
    return UIResources::GetInstance().GetScrollBarSkin();
}

// Does nothing for a null grid. No call here sets the colours of the ordinary cells, only those of
// the fixed cells and the lines.
void SetGridDarkColors(CGridCtrl* grid)
{
    if (!grid)
        return;
    grid->EnableTitleTips(false);
    grid->SetDoubleBuffering(true);
    grid->SetFixedBkColor(UIColors::kGridDarkFixedBack);
    grid->SetFixedTextColor(UIColors::kGridDarkFixedText);
    grid->SetGridColor(UIColors::kGridDarkLines);
}
