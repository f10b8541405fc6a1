/*
 * Gives the contact pop-ups their common frame: a status line, a button row and dragging without a
 * title bar. A derived class builds its controls and passes their layout to SetBody, which
 * completes the window. The three mouse handlers share m_dragging and m_grab from press to
 * release.
 */
#include "client/backoffice/cards/CardPopup.h"

#include "core/time/TimeHelper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kCardTimeFormat = "%m/%d/%y %H:%M:%S";

QPushButton* AddPopupButton(QHBoxLayout* row, const char* text, const char* name)
{
    auto* button = new QPushButton(QString::fromLatin1(text));
    button->setObjectName(QString::fromLatin1(name));
    // Otherwise a focused button in a dialog would take over the Enter key; this leaves Enter to
    // OK, the default set in SetBody.
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

} // namespace

CardPopup::CardPopup(QWidget* card) : QDialog(card, Qt::Tool | Qt::FramelessWindowHint), m_status(new QLabel)
{
    m_status->setObjectName("1097");
    setAutoFillBackground(true);
}

QString CardPopup::StatusLine(uint32_t createTime, uint32_t modifyTime)
{
    const MarketTimer& clock = GetMarketTimer();
    std::string line;
    // A time of 0 counts as not set and its part is left out, so two zeros give an empty line.
    if (createTime)
        line = "Create:" + clock.Format(createTime, kCardTimeFormat) + " ";
    if (modifyTime)
        line += "Modify:" + clock.Format(modifyTime, kCardTimeFormat) + " ";
    return QString::fromStdString(line);
}

QString CardPopup::IdText(uint32_t id)
{
    return id ? QString::number(id) : QStringLiteral("New");
}

void CardPopup::SetBody(QLayout* body)
{
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = AddPopupButton(buttons, "OK", "IDOK");
    ok->setDefault(true);
    QPushButton* cancel = AddPopupButton(buttons, "Cancel", "IDCANCEL");
    AddPopupButton(buttons, "New", "New");
    AddPopupButton(buttons, "Search", "Search");
    AddPopupButton(buttons, "Delete", "Delete");
    // accept is virtual, so a click on OK runs the derived pop-up's override, which stores the
    // edits.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Installing the layout also gives the status label and the buttons their parent; they were
    // created without one.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
}

void CardPopup::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QDialog::mousePressEvent(event);
    m_dragging = true;
    // Keeps the pointer's distance from the window corner. A press at (510, 320) on a window at
    // (500, 300) gives (10, 20), and moving the pointer to (610, 420) then puts the corner at
    // (600, 400).
    m_grab = event->globalPosition().toPoint() - frameGeometry().topLeft();
    setCursor(Qt::SizeAllCursor);
}

void CardPopup::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return QDialog::mouseMoveEvent(event);
    move(event->globalPosition().toPoint() - m_grab);
}

void CardPopup::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return QDialog::mouseReleaseEvent(event);
    m_dragging = false;
    unsetCursor();
}
