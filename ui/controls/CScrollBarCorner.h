#pragma once

#include <QWidget>

class QPixmap;

// The box in the corner where a host's custom vertical and horizontal bars meet,
// painted with the skin's corner cell.
class CScrollBarCorner : public QWidget
{
    Q_OBJECT

public:
    CScrollBarCorner();
    ~CScrollBarCorner() override;

    // Creates the box over the host's bottom-right corner as a child of the host; false
    // for a null host.
    bool Create(QWidget* host);
    void SetSkin(const QPixmap* skin);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_pHost = nullptr;
    const QPixmap* m_hSkin = nullptr;
};
