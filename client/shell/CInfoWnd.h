#pragma once

#include <QWidget>

// A tip the owner shows next to a control: a grey box with a multi-line text. The
// first click or key anywhere hides it and goes on to where it was aimed.
class CInfoWnd : public QWidget
{
public:
    CInfoWnd();

    // Keeps the owner; the tip stays above it.
    bool Create(QWidget* owner);
    // Shows the text with its top-left corner at the point (owner's coordinates),
    // moved back onto the screen when it would pass its right or bottom edge.
    // An empty text changes nothing.
    void ShowText(QPoint point, const QString& text);
    void Hide();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* m_owner = nullptr;
    QString m_text;
};
