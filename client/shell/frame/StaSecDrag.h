#pragma once

#include <QLabel>
#include <QPointer>

class frmTemplet;

// A picture that works as the drag handle of a screen's symbol: pressing it and
// moving inside it drags the owner frame's symbol. Without an owner it does nothing.
class StaSecDrag : public QLabel
{
public:
    explicit StaSecDrag(QWidget* parent = nullptr);

    // 'T' for trading and chart windows, 'O' for the option window.
    void SetSource(char kind, frmTemplet* owner);
    char SourceKind() const { return m_sourceKind; }
    bool IsButtonDown() const { return m_buttonDown; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    char m_sourceKind = 'T';
    QPointer<frmTemplet> m_owner;
    bool m_buttonDown = false;
};
