#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The order-handle settings: one box per flag bit of the order-handle word (the
// bid/ask box has a third, undecided state), the two price-check bands, OK and
// Cancel. The caller sets the public members before OnInitDialog and reads them after
// OK. Nothing is validated: a band that is not a number reads as 0.
class DlgOrderHandle : public QDialog
{
public:
    explicit DlgOrderHandle(QWidget* parent = nullptr);

    int32_t flags = 0;
    double percentBand = 0;
    double dollarBand = 0;
    // Set on OK when the bid/ask box was decided either way; 0 leaves the windows' switches.
    int bidAskChosen = 0;

    void OnInitDialog();
    void OnOK();
    void done(int result) override;

    // A two-state box and the bit it stands for.
    struct FlagBox
    {
        QCheckBox* box;
        int32_t bit;
    };
    const std::vector<FlagBox>& FlagBoxes() const { return m_boxes; }
    QCheckBox* bidAskBox;     // three states
    QCheckBox* priceCheckBox; // enables the bands
    QLineEdit* percentEdit;
    QLineEdit* dollarEdit;
    QLabel* orLabel;
    QPushButton* okButton;
    QPushButton* cancelButton;

private:
    void EnableBands();

    std::vector<FlagBox> m_boxes;
};
