#pragma once

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QRadioButton;

// "Market Clock Config": face, long format, title bar, 24-hour format, always on top,
// and the "Hide Clock" button, which closes with OK and the hide request set.
class dlgCfgMktClock : public QDialog
{
public:
    dlgCfgMktClock(int32_t face, int32_t longFormat, int32_t flags, QWidget* parent = nullptr);

    int32_t Face() const { return m_face; }
    int32_t LongFormat() const { return m_longFormat; }
    int32_t Flags() const { return m_flags; }

    void accept() override;

private:
    void OnHide();
    void EnableDigitalOptions();

    int32_t m_face;
    int32_t m_longFormat;
    int32_t m_flags;
    QRadioButton* m_analog;
    QRadioButton* m_digital;
    QCheckBox* m_long;
    QCheckBox* m_titleBar;
    QCheckBox* m_hours24;
    QCheckBox* m_onTop;
};
