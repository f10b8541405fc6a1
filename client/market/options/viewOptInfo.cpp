/*
 * Builds the option window's top pane from child widgets at fixed positions and paints the
 * underlying's price line straight onto the pane, right of the symbol box. User choices leave
 * through two callbacks, which are tested before the call, so the owner may leave them unset. The
 * record is held as a plain pointer and read again at each paint, so it must stay alive until
 * another record or null replaces it. Painting and Level1Text take their text from the same
 * Level1Pieces, which keeps the two alike.
 */
#include "client/market/options/viewOptInfo.h"

#include "client/market/minder/MinderFigures.h"
#include "core/Globalization.h"
#include "core/text/PriceChangeText.h"
#include "core/text/strfuncs.h"
#include "records/IssueInfo.h"
#include "records/WidestOptionSymbol.h"
#include "ui/CImageList.h"
#include "ui/UIResources.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <functional>

namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// A run of the line in one colour. The runs are joined end to end, so the spaces between them have
// to be part of the text.
struct Piece
{
    QString text;
    QColor colour;
};

// The change run needs both prices above 1e-8, which also keeps the division away from a zero
// close. With last 10.5 and a close of 10 the change is 0.5 and the percentage 5, in blue; a fall
// is red, no change black.
std::vector<Piece> Level1Pieces(const IssueInfo& record)
{
    std::vector<Piece> pieces;
    pieces.push_back({QString::asprintf("  %g ", record.last), Qt::black});
    if (record.last > 1e-8 && record.prevClose > 1e-8) {
        const QColor colour = record.last > record.prevClose   ? QColor(0, 0, 255)
                              : record.last < record.prevClose ? QColor(255, 0, 0)
                                                               : QColor(Qt::black);
        const double change = record.last - record.prevClose;
        const double percent = change / record.prevClose * 100;
        pieces.push_back({Text("  " + FormatPriceChange(change) + " (" + FormatPercentChange(percent) + "%)"), colour});
    }
    // Both words must be there to be used. If either is empty the line falls back to H and L, so
    // it does not mix a translated word with a built-in one.
    const std::string high = GetLangText("high");
    const std::string low = GetLangText("low");
    const QString range = !high.empty() && !low.empty()
                              ? QString::asprintf("   %s %g - %s %g", high.c_str(), record.high, low.c_str(), record.low)
                              : QString::asprintf("   H %g - L %g", record.high, record.low);
    pieces.push_back({range, Qt::black});
    return pieces;
}

} // namespace

viewOptInfo::viewOptInfo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("viewOptInfo"));
    // Set before the symbol box is measured below, since the box inherits this font.
    setFont(QFont(QStringLiteral("MS Reference Sans Serif"), 8));
    m_symbol = new QComboBox(this);
    m_symbol->setObjectName(QString::number(kSymbolBox));
    m_symbol->setEditable(true);
    m_symbol->setInsertPolicy(QComboBox::NoInsert);
    // Wide enough for an option's symbol: root, expiry and strike.
    QStyleOptionComboBox box;
    box.initFrom(m_symbol);
    box.editable = true;
    const QSize widest(m_symbol->fontMetrics().horizontalAdvance(QString::fromLatin1(kWidestOptionSymbol)) + 4, 16);
    m_symbol->setGeometry(4, 4, std::max(90, m_symbol->style()->sizeFromContents(QStyle::CT_ComboBox, &box, widest, m_symbol).width()), 22);
    QLineEdit* edit = m_symbol->lineEdit();
    // setText moves the cursor to the end, so the position is put back for edits in the middle of
    // the text. textEdited comes from the user's typing and not from setText, so the handler does
    // not call itself.
    connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const int at = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(at);
    });
    // An entry with blanks around it is added again in trimmed form, and the callback gets the
    // trimmed text. activated is sent for a user's choice, so a change of index from code does not
    // come through here.
    connect(m_symbol, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const QString text = m_symbol->itemText(index).trimmed();
        if (m_symbol->findText(text) < 0)
            m_symbol->addItem(text);
        if (onSymbolChosen)
            onSymbolChosen(text);
    });
    auto* filter = new QLabel(QStringLiteral("Filter"), this);
    filter->setGeometry(4, 34, 40, 20);
    auto* typesLabel = new QLabel(QStringLiteral("Exp. types"), this);
    typesLabel->setGeometry(48, 34, 70, 20);
    m_types = new QComboBox(this);
    m_types->setObjectName(QString::number(kExpiryTypes));
    m_types->addItems({QStringLiteral("All"), QStringLiteral("Regular(Monthly)"), QStringLiteral("Weekly"),
                       QStringLiteral("Quarterly"), QStringLiteral("LEAPS")});
    m_types->setCurrentIndex(0);
    m_types->setGeometry(120, 32, 140, 22);
    connect(m_types, qOverload<int>(&QComboBox::activated), this, [this](int) {
        if (onExpiryTypeChanged)
            onExpiryTypeChanged();
    });
    m_description = new QLabel(this);
    m_description->setObjectName(QString::number(kDescription));
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setGeometry(480, 4, 300, 20);
    m_optionSymbol = new QLabel(this);
    m_optionSymbol->setObjectName(QString::number(kOptionSymbol));
    m_optionSymbol->setAlignment(Qt::AlignCenter);
    m_optionSymbol->setGeometry(480, 32, 200, 20);
    m_optionSymbol->hide();
    m_optionSymbol->setEnabled(false);
    // The starting size is just above the minimum set below, which comes to 784 by 58: the
    // description's right() is 480 + 300 - 1 = 779, plus 5.
    resize(790, 60);
    // The two lines of the form stay whole when the window is small, the description
    // at the right of the first too.
    setMinimumSize(m_description->geometry().right() + 5, 58);
}

// A combo box with no current item gives -1, which is read here as 0, the "All" entry.
int viewOptInfo::ExpiryTypeIndex() const
{
    return std::max(0, m_types->currentIndex());
}

// Not const, because reading the box can add to its list. A blank box gives an empty string and
// adds nothing.
QString viewOptInfo::GetSymbolText()
{
    const QString text = m_symbol->currentText().trimmed().left(kSymbolMax);
    if (!text.isEmpty() && m_symbol->findText(text) < 0)
        m_symbol->insertItem(0, text);
    return text;
}

// setEditText does not send textEdited, so the symbol is shown in the case it was passed in. With
// the text selected, the next key typed replaces it.
void viewOptInfo::ShowSymbol(const QString& symbol)
{
    m_symbol->setEditText(symbol);
    m_symbol->lineEdit()->selectAll();
}

// Passing the same pointer again still has an effect: it schedules a repaint, which picks up the
// record's new values.
void viewOptInfo::SetRecord(const IssueInfo* record)
{
    m_record = record;
    update();
}

QString viewOptInfo::Level1Text() const
{
    if (!m_record)
        return {};
    QString text;
    for (const Piece& piece : Level1Pieces(*m_record))
        text += piece.text;
    return text;
}

void viewOptInfo::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(0, 0, 0));
    painter.drawLine(0, 30, width(), 30);
    if (!m_record)
        return;
    QFont font(QStringLiteral("MS Shell Dlg"), 10);
    painter.setFont(font);
    int x = m_symbol->geometry().right() + 1;
    const int y = m_symbol->geometry().top() + 2;
    const int image = MinderTickImage(m_record->GetTickDirection());
    if (image >= 0)
        if (const CImageList* images = GetUIImageList())
            images->Draw(painter, image, QPoint(x, y));
    // These 16 pixels are skipped even when no tick image was drawn, so the text does not shift
    // sideways as images come and go.
    x += 16;
    const QFontMetrics metrics(font);
    for (const Piece& piece : Level1Pieces(*m_record)) {
        painter.setPen(piece.colour);
        const int width = metrics.horizontalAdvance(piece.text);
        // The 2 extra pixels give the glyphs room inside the rectangle; the next run still starts
        // at the measured width.
        painter.drawText(QRect(x, y, width + 2, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         piece.text);
        x += width;
    }
}
