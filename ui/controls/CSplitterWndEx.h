#pragma once

#include <QSplitter>

class QFocusEvent;

// A splitter that never keeps the keyboard focus: the focus it receives passes at once
// to its parent window, which hands it on to its own controls.
class CSplitterWndEx : public QSplitter
{
    Q_OBJECT
public:
    explicit CSplitterWndEx(QWidget* parent = nullptr);
    explicit CSplitterWndEx(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
};
