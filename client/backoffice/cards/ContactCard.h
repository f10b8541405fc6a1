#pragma once

#include <QFrame>
#include <QPixmap>
#include <QPointer>

#include "client/backoffice/cards/CardPopup.h"

// What the address and person cards share: a small painted control that takes the
// place of a placeholder on a form, shows its record's text beside a picture, and
// opens its editing pop-up at its own top-left corner when pressed. A simple click
// leaves the pop-up open over the card; a release outside the pop-up closes it. The
// pop-up is the card's child, so it never outlives the card.
class ContactCard : public QFrame
{
public:
    // The pop-up while it exists; null before the first press and after it closed.
    CardPopup* Popup() const { return m_popup; }

protected:
    ContactCard(QWidget* parent, const QPixmap& picture);

    // The card's picture: a 32 by 32 badge bearing `mark`.
    static QPixmap Badge(const QString& mark);

    // Puts `card` where the parent's control `controlId` is (same place, same layout
    // slot, same object name) and removes that control. False, and nothing changed,
    // when the parent has no such control.
    static bool TakePlaceOf(ContactCard* card, int controlId, QWidget* parent);

    // The text drawn on the card's grey area.
    virtual QString CardText() const = 0;
    // A new pop-up with a copy of the card's record.
    virtual CardPopup* MakePopup() = 0;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap m_picture;
    bool m_pressed = false;
    QPointer<CardPopup> m_popup;
};
