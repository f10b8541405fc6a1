/*
 * Draws a frame's caption and borders itself, tracks the mouse over the caption buttons, moves or
 * sizes the outer window and collects a typed symbol. Qt's event handlers settle geometry and
 * button state here, then call virtual methods in which the derived frame decides what happens.
 * Button rectangles are set on resize, and painting, hit tests and menu positions rely on them.
 * The window title doubles as the drawn caption: it holds the typed characters during typing and
 * the stored caption text otherwise.
 */
#include "client/shell/frame/FrameWindow.h"

#include "client/shell/frame/SymbolDragRecord.h"
#include "core/IUserNotify.h"
#include "ui/GdiQt.h"
#include "ui/UIResources.h"
#include "ui/controls/FontManager.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPixmap>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int kButtonWidth = TitleButton::kImageWidth;
constexpr int kButtonHeight = TitleButton::kImageHeight;
constexpr int kButtonTop = 5;
constexpr int kButtonRightGap = 5;
constexpr int kIconSize = 16;
constexpr QPoint kIconAt(10, 7);
constexpr int kTitleLeft = 10;
// With an icon the text starts at 10 + 26 = 36, ten pixels after the icon, which covers 10 to 25.
constexpr int kIconShift = 26;

// Images per button id, in id order.
constexpr int kImageCounts[FrameWindow::kButtonCount] = {3, 3, 3, 3, 1, 8};

} // namespace

FrameWindow::FrameWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    // Without tracking, hover and the sizing cursors would change only while a mouse button is
    // held.
    setMouseTracking(true);
    // The client area behind a view that leaves parts unpainted shows the window colour.
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    // These margins keep the view off the band and borders that paintEvent fills.
    layout->setContentsMargins(kBorder, kCaptionHeight, kBorder, kBorder);
    const UIResources& images = UIResources::GetInstance();
    for (int id = 0; id < kButtonCount; ++id) {
        TitleButton& button = m_buttons[size_t(id)];
        button.SetId(id);
        button.SetOwner(this);
        button.SetImages(images.GetCaptionButtonImages(id));
        button.SetImageCount(kImageCounts[id]);
        button.SetFixed(id == PictureButton);
        // Image set 6 comes after the buttons' own sets 0 to 5 and is shared by these two.
        if (id == MaximizeButton || id == MinimizeButton)
            button.SetRestoreImages(images.GetCaptionButtonImages(6));
    }
}

FrameWindow::~FrameWindow()
{
    // The filter sits on the application, so it is taken off before the frame's members go.
    if (m_symbolTyping)
        qApp->removeEventFilter(this);
}

int FrameWindow::OnFrameMessage(FrameMessage message, const QString& text, int64_t param)
{
    switch (message) {
    case FrameMessage::LinkSymbol:
        return OnLinkSymbolMessage(text, param);
    case FrameMessage::LinkAccount:
        // The 64-bit parameter is narrowed here: an account id keeps its low 32 bits, a quote kind
        // becomes an int.
        return OnLinkAccountMessage(static_cast<uint32_t>(param));
    case FrameMessage::Subscribe:
        return OnSubscribeMessage(text, static_cast<int>(param));
    case FrameMessage::Unsubscribe:
        return OnUnsubscribeMessage(text, static_cast<int>(param));
    case FrameMessage::UnsubscribeAll:
        return OnUnsubscribeAllMessage();
    case FrameMessage::Caption:
        return OnCaptionMessage(text);
    }
    return 0;
}

// --- typing ---

void FrameWindow::EnableSymbolTyping(bool on)
{
    // The filter is touched only on a real change, so it is installed at most once.
    if (on != m_symbolTyping) {
        if (on)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }
    m_symbolTyping = on;
    m_typedSymbol.clear();
}

bool FrameWindow::eventFilter(QObject* watched, QEvent* event)
{
    // While typing is on, characters typed anywhere in the window reach the caption.
    if (m_symbolTyping && event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        // Qt offers a key to the application's filter for the native window object as well as for
        // the widget; testing for a widget keeps one key from being counted twice.
        auto* widget = static_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Arrows and bare modifiers have no text and pass on to the view. Any key with text is
        // consumed, even when OnChar ignores the character.
        if ((widget == this || isAncestorOf(widget)) && !key->text().isEmpty()) {
            OnChar(key->text().at(0).unicode());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrameWindow::OnChar(int ch)
{
    if (!m_symbolTyping)
        return;
    // 'a' is 97 and becomes 65, so lower-case letters fall inside the 33 to 90 range tested next.
    // A space, 32, stays outside and is ignored.
    if (ch >= 'a' && ch <= 'z')
        ch -= 'a' - 'A';
    if (ch >= 33 && ch <= 90) {
        if (m_typedSymbol.size() < kMaxTyped) {
            m_typedSymbol += QChar(ch);
            SetWindowText(m_typedSymbol);
        }
        return;
    }
    switch (ch) {
    case '\r': {
        // The typed text is copied and cleared before OnTypedSymbol runs, because SetCaptionText
        // changes the window title only when nothing is typed; a caption set by that call
        // therefore shows at once.
        QString symbol = m_typedSymbol;
        m_typedSymbol.clear();
        SetWindowText(m_captionText);
        if (symbol.isEmpty())
            return;
        // Twelve typed characters bring up the message, and then the first ten are still passed
        // on.
        if (symbol.size() > kMaxSymbol) {
            ShowMessage("The symbol is over 10 characters!");
            symbol.truncate(kMaxSymbol);
        }
        OnTypedSymbol(symbol);
        return;
    }
    case 27:
        m_typedSymbol.clear();
        SetWindowText(m_captionText);
        return;
    case '\b':
        // Removing the last remaining character brings the stored caption back instead of leaving
        // an empty title.
        if (m_typedSymbol.size() >= 2) {
            m_typedSymbol.chop(1);
            SetWindowText(m_typedSymbol);
        } else if (m_typedSymbol.size() == 1) {
            m_typedSymbol.clear();
            SetWindowText(m_captionText);
        }
        return;
    default:
        return;
    }
}

void FrameWindow::SetCaptionText(const QString& text)
{
    // Only the caption text is cut to 99 characters; the frame title keeps the full string. During
    // typing the new caption waits in m_captionText until Enter, Escape or Backspace restores it.
    m_captionText = text.left(kMaxCaptionText);
    if (m_typedSymbol.isEmpty())
        setWindowTitle(m_captionText);
    m_frameTitle = text;
    RepaintCaption();
}

void FrameWindow::SetWindowText(const QString& text)
{
    setWindowTitle(text);
    RepaintCaption();
}

void FrameWindow::SetCaptionActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    RepaintCaption();
}

void FrameWindow::SetBare(bool bare)
{
    m_bare = bare;
    if (bare)
        layout()->setContentsMargins(0, 0, 0, 0);
    else
        layout()->setContentsMargins(kBorder, kCaptionHeight, kBorder, kBorder);
    // Applies the new margins now instead of at the next layout event.
    layout()->activate();
    update();
}

QSize FrameWindow::IconSize()
{
    // Room for the icon and about a dozen characters of the caption's text.
    constexpr int kIconTitleRoom = 100;
    // The width is 10 + 26 + 100 + 5 = 141 plus six button widths, the height 30 + 6 = 36.
    return {kTitleLeft + kIconShift + kIconTitleRoom + kButtonWidth * kButtonCount + kButtonRightGap, kCaptionHeight + kBorder};
}

void FrameWindow::SetIconic(bool iconic)
{
    if (iconic == m_iconic)
        return;
    m_iconic = iconic;
    if (iconic) {
        QLayout* box = layout();
        for (int i = 0; i < box->count(); ++i) {
            QWidget* view = box->itemAt(i)->widget();
            // Only views not already hidden are recorded, so one that was hidden beforehand stays
            // hidden when the frame leaves the icon.
            if (view && !view->isHidden()) {
                m_hiddenViews.emplace_back(view);
                view->hide();
            }
        }
        // The normal least size would keep the frame from shrinking to its icon, so it is saved
        // and lifted.
        m_normalMinimum = minimumSize();
        setMinimumSize(0, 0);
    } else {
        setMinimumSize(m_normalMinimum);
        // The list is emptied before any view is shown, and views destroyed in the meantime are
        // skipped.
        for (const QPointer<QWidget>& view : std::exchange(m_hiddenViews, {}))
            if (view)
                view->show();
    }
    layout()->activate();
    RepaintCaption();
}

void FrameWindow::SetClientWidget(QWidget* view)
{
    layout()->addWidget(view);
}

// --- geometry ---

void FrameWindow::LayoutButtons()
{
    const int right = width() - kButtonRightGap;
    for (int id = 0; id < kButtonCount; ++id) {
        // Buttons are packed from the right: in a 500-pixel frame the close button ends at 495,
        // and each higher id lies one button width further left.
        const int x = right - kButtonWidth * (id + 1);
        m_buttons[size_t(id)].SetRect(x, kButtonTop, x + kButtonWidth, kButtonTop + kButtonHeight);
    }
}

int FrameWindow::HitTestCaptionButton(const QPoint& point) const
{
    // A bare frame's buttons still have rectangles from the last resize, though they are not
    // drawn, so they must not be hit.
    if (m_bare)
        return -1;
    for (const TitleButton& button : m_buttons) {
        if (button.HitTest(point))
            return button.GetId();
    }
    return -1;
}

QRect FrameWindow::TitleRect() const
{
    const int left = kTitleLeft + (CaptionIconId() ? kIconShift : 0);
    const int right = width() - kButtonRightGap - kButtonWidth * kButtonCount;
    // QRect's corner points are inclusive, hence the - 1: the rows are 0 to 29.
    return QRect(QPoint(left, 0), QPoint(right - 1, kCaptionHeight - 1));
}

int FrameWindow::CaptionWidth() const
{
    const QFontMetrics metrics(ToQFont(*FontManager::Instance().GetFont(FontManager::FrameCaption)));
    // The window less its title area is the fixed part. A 500-pixel window with a 300-pixel title
    // area has 200 fixed, so a 350-pixel text needs 550.
    return width() - TitleRect().width() + metrics.horizontalAdvance(WindowText());
}

QPoint FrameWindow::MenuPoint(int id) const
{
    const QRect rect = m_buttons[size_t(id)].GetRect();
    return mapToGlobal(QPoint(rect.left(), rect.top() + 25));
}

Qt::Edges FrameWindow::EdgesAt(const QPoint& point) const
{
    Qt::Edges edges;
    if (m_pinned || m_bare || m_iconic)
        return edges;
    if (point.x() < kBorder)
        edges |= Qt::LeftEdge;
    if (point.x() >= width() - kBorder)
        edges |= Qt::RightEdge;
    if (point.y() >= height() - kBorder)
        edges |= Qt::BottomEdge;
    // The top edge takes only rows 0 and 1, as CaptionHitRect begins at row 2 and the band below
    // must move the window. A corner collects two flags.
    if (point.y() < 2)
        edges |= Qt::TopEdge;
    return edges;
}

void FrameWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Button positions depend on the width, so they are renewed before the repaint.
    LayoutButtons();
    RepaintCaption();
}

// --- painting ---

void FrameWindow::RepaintCaption()
{
    if (m_bare)
        return;
    update(QRect(0, 0, width(), kCaptionHeight));
    // The side strips reach past the bottom, where Qt clips them; the client area is not asked to
    // repaint.
    update(QRect(0, kCaptionHeight, kBorder, height()));
    update(QRect(width() - kBorder, kCaptionHeight, kBorder, height()));
    update(QRect(0, height() - kBorder, width(), kBorder));
}

void FrameWindow::paintEvent(QPaintEvent*)
{
    if (m_bare)
        return;
    QPainter painter(this);
    const QColor fill = ToQColor(kCaptionColour);
    const int w = width();
    const int h = height();
    painter.fillRect(QRect(0, kCaptionHeight, kBorder, h), fill);
    painter.fillRect(QRect(0, h - kBorder, w, kBorder), fill);
    painter.fillRect(QRect(w - kBorder, kCaptionHeight, kBorder, h), fill);
    painter.fillRect(QRect(0, 0, w, kCaptionHeight), fill);

    if (const int icon = CaptionIconId())
        painter.drawPixmap(QRect(kIconAt, QSize(kIconSize, kIconSize)), ScreenIcon(icon));
    const QString text = WindowText();
    if (!text.isEmpty()) {
        painter.setFont(ToQFont(*FontManager::Instance().GetFont(FontManager::FrameCaption)));
        painter.setPen(ToQColor(kCaptionTextColour));
        const QRect title = TitleRect();
        // Text too long for the title area ends in an ellipsis and so stays clear of the buttons.
        const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, title.width());
        painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }

    const int state = CaptionWindowState();
    for (const TitleButton& button : m_buttons) {
        // The link button shows the link group; the others are drawn for the window state.
        if (button.GetId() == LinkButton)
            button.DrawLink(painter, CaptionLinkGroup());
        else
            button.Draw(painter, state);
    }

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(OutlineColour(), 1));
    const int radius = OutlineRadius();
    // Drawn last, over the fills. The half-pixel offset centres the one-pixel pen on the outermost
    // pixels, and the radius is halved: 8 gives corners of 4.
    painter.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), radius / 2.0, radius / 2.0);
}

QPixmap FrameWindow::ScreenIcon(int id)
{
    // The screens' icons: one colour mark per resource id.
    QPixmap icon(kIconSize, kIconSize);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    // Neighbouring ids lie 47 degrees of hue apart: id 10 gives 470 % 360 = 110, id 11 gives 157.
    painter.setBrush(QColor::fromHsv((id * 47) % 360, 140, 230));
    painter.setPen(QColor(30, 30, 30));
    painter.drawRoundedRect(QRectF(1.5, 1.5, kIconSize - 3, kIconSize - 3), 3, 3);
    return icon;
}

// --- mouse ---

void FrameWindow::SetHoverButton(int id)
{
    // Mouse moves arrive constantly; leaving early avoids a repaint for each one within the same
    // button.
    if (id == m_hoverButton)
        return;
    if (m_hoverButton >= 0)
        m_buttons[size_t(m_hoverButton)].ClearHover();
    if (id >= 0)
        m_buttons[size_t(id)].SetHover();
    m_hoverButton = id;
    RepaintCaption();
}

void FrameWindow::ReleaseButtons()
{
    for (TitleButton& button : m_buttons)
        button.Release();
}

void FrameWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Runs before the hit test, so a press on a button is reported too.
    OnCaptionPress();
    const QPoint point = event->position().toPoint();
    const int id = HitTestCaptionButton(point);
    if (id >= 0) {
        // A press only arms the button; its action waits for the release.
        m_buttons[size_t(id)].Press();
        RepaintCaption();
        return;
    }
    m_sizing = EdgesAt(point);
    // Sizing wins over moving where the edge and caption areas overlap.
    m_moving = !m_sizing && CaptionHitRect().contains(point) && !m_pinned && !m_bare;
    if (m_sizing || m_moving) {
        // The start is kept in screen coordinates, because local ones would shift as the window
        // follows the pointer.
        m_pressGlobal = event->globalPosition().toPoint();
        m_pressGeometry = OuterWindow()->geometry();
        return;
    }
    QWidget::mousePressEvent(event);
}

void FrameWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_moving || m_sizing) {
        // Measured from the press, not from the last move, so nothing accumulates and a drag held
        // at the least size recovers when the pointer returns.
        const QPoint delta = event->globalPosition().toPoint() - m_pressGlobal;
        QRect rect = m_pressGeometry;
        if (m_moving) {
            rect.translate(delta);
        } else {
            // The dragged edge stops 60 pixels from the opposite one, which stays put. With left
            // 100 and right 400, dragging the left edge by 280 gives min(380, 340) = 340.
            const int minimum = 2 * kCaptionHeight;
            if (m_sizing & Qt::LeftEdge)
                rect.setLeft(std::min(rect.left() + delta.x(), rect.right() - minimum));
            if (m_sizing & Qt::RightEdge)
                rect.setRight(std::max(rect.right() + delta.x(), rect.left() + minimum));
            if (m_sizing & Qt::TopEdge)
                rect.setTop(std::min(rect.top() + delta.y(), rect.bottom() - minimum));
            if (m_sizing & Qt::BottomEdge)
                rect.setBottom(std::max(rect.bottom() + delta.y(), rect.top() + minimum));
        }
        OuterWindow()->setGeometry(rect);
        return;
    }
    SetHoverButton(HitTestCaptionButton(point));
    const Qt::Edges edges = EdgesAt(point);
    // Corners are tested before sides, since a corner carries a side's flag as well.
    if ((edges & Qt::LeftEdge && edges & Qt::BottomEdge) || (edges & Qt::RightEdge && edges & Qt::TopEdge))
        setCursor(Qt::SizeBDiagCursor);
    else if ((edges & Qt::RightEdge && edges & Qt::BottomEdge) || (edges & Qt::LeftEdge && edges & Qt::TopEdge))
        setCursor(Qt::SizeFDiagCursor);
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        setCursor(Qt::SizeHorCursor);
    else if (edges & (Qt::TopEdge | Qt::BottomEdge))
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void FrameWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_moving = false;
    m_sizing = {};
    const int id = HitTestCaptionButton(event->position().toPoint());
    // A click counts only when the release lands on a button that is pressed; otherwise the
    // pressed state is dropped below without an action.
    if (id >= 0 && m_buttons[size_t(id)].IsPressed()) {
        if (ReleasesAfterClick(id))
            m_buttons[size_t(id)].Release();
        RepaintCaption();
        OnCaptionButton(id);
        return;
    }
    if (std::any_of(m_buttons.begin(), m_buttons.end(), [](const TitleButton& b) { return b.IsPressed(); })) {
        ReleaseButtons();
        RepaintCaption();
    }
    QWidget::mouseReleaseEvent(event);
}

void FrameWindow::OnCaptionButton(int id)
{
    switch (id) {
    case CloseButton:
        OuterWindow()->close();
        // Returns without the repaint below, as closing may end the frame's use.
        return;
    case MaximizeButton:
        // Shares the double click's method, so an override of that changes the maximize button
        // too.
        OnCaptionDoubleClick();
        break;
    case MinimizeButton:
        OnMinimizeButton();
        break;
    case TitleMenuButton:
        ShowTitleMenu(MenuPoint(id));
        break;
    case LinkButton:
        ShowLinkMenu(MenuPoint(id));
        break;
    default:
        break;
    }
    RepaintCaption();
}

void FrameWindow::OnMinimizeButton()
{
    OuterWindow()->showMinimized();
}

void FrameWindow::OnCaptionDoubleClick()
{
    QWidget* outer = OuterWindow();
    // A minimized window is restored to normal, not maximized.
    if (outer->isMaximized() || outer->isMinimized())
        outer->showNormal();
    else
        outer->showMaximized();
}

void FrameWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    const QPoint point = event->position().toPoint();
    const int id = HitTestCaptionButton(point);
    if (id >= 0) {
        // Qt sends a double click in place of the second press, so the button is pressed here for
        // the following release to act on.
        m_buttons[size_t(id)].Press();
    } else if (!m_bare && point.y() < kCaptionHeight) {
        OnCaptionDoubleClick();
    }
    RepaintCaption();
}

void FrameWindow::leaveEvent(QEvent* event)
{
    bool changed = false;
    // All buttons are checked, not just m_hoverButton, because a button can be pressed without
    // being the hovered one.
    for (TitleButton& button : m_buttons) {
        if (button.IsHover() || button.IsPressed()) {
            button.ClearHover();
            changed = true;
        }
    }
    m_hoverButton = -1;
    if (changed)
        RepaintCaption();
    QWidget::leaveEvent(event);
}

// --- drops ---

Qt::DropAction FrameWindow::OnDragOver(QWidget*, const QMimeData* data, Qt::KeyboardModifiers, QPoint)
{
    if (!data)
        return Qt::IgnoreAction;
    // Tested before text: a drag offering both formats counts as a symbol and gets the link
    // action.
    if (data->hasFormat(SymbolDragFormat))
        return Qt::LinkAction;
    if (data->hasText())
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

Qt::DropAction FrameWindow::OnDragEnter(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers keys, QPoint point)
{
    // Goes through the virtual OnDragOver, so an override there answers for entering as well.
    return OnDragOver(window, data, keys, point);
}

bool FrameWindow::ReadDropRecord(const QMimeData* data, SymbolDragRecord& record)
{
    // The tests run in order, so the record is left untouched when there is no data or no symbol
    // format.
    return data && data->hasFormat(SymbolDragFormat) && SymbolDragRecord::Decode(data->data(SymbolDragFormat), record);
}
