#pragma once

#include "client/backoffice/security/SecInfoFlags.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QLineEdit;

// The ten attribute check boxes of a security record and its two size edits
// ("Short Size :" 2092, "Tiresize :" 2100), as the details of the security master and
// the new-symbol dialog show them.
class SecInfoFlagBoxes : public QWidget
{
public:
    explicit SecInfoFlagBoxes(QWidget* parent = nullptr);

    // The boxes and sizes from the record; all cleared and emptied.
    void Show(const SecInfo& record);
    void Clear();
    // The record's ten bits from the boxes (other bits kept) and both sizes from the
    // edits (decimal; words 0). False, the record untouched, after a size was refused.
    bool ReadInto(SecInfo& record) const;

    QLineEdit* ShortSize() const { return m_shortSize; }
    QLineEdit* TierSize() const { return m_tierSize; }

private:
    std::array<QCheckBox*, secinfo::kFlagCount> m_boxes{};
    QLineEdit* m_shortSize = nullptr;
    QLineEdit* m_tierSize = nullptr;
};
