#pragma once

#include <QColor>
#include <QPushButton>

// An order button of the order form: its face in a fixed colour with a raised edge
// (sunken while pressed), the caption centred on one line, embossed grey while
// disabled, and a focus frame while the price trigger has armed it.
class TradeOrderButton : public QPushButton
{
public:
    TradeOrderButton(const QString& caption, QColor face, QColor text, QWidget* parent);

    void SetArmed(bool armed);
    bool IsArmed() const { return m_armed; }
    QColor Face() const { return m_face; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_face;
    QColor m_text;
    bool m_armed = false;
};

// The "L" and "R" buttons: an image of the shared list by their state, else a letter.
class TradeStateButton : public QPushButton
{
public:
    TradeStateButton(const QString& letter, int imageOn, int imageOff, QWidget* parent);

    void SetState(bool on);
    bool State() const { return m_on; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_imageOn;
    int m_imageOff;
    bool m_on = false;
};
