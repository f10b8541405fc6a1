/*
 * Shows the flag bits of a security record as check boxes and its two sizes as edits, and writes
 * them back into a record. Box i stands for entry i of secinfo::kFlags when building, showing and
 * reading, so the table alone decides which bit a box changes. ReadInto parses both sizes before
 * it touches the record.
 */
#include "client/backoffice/security/SecInfoFlagBoxes.h"

#include "ui/controls/NumberBox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

// File-local helpers in a namespace of their own: unity batches put other screens' beside them.
namespace secinfoboxes {
namespace {

QLineEdit* MakeSize(int id, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    return edit;
}

// A size box's number; a text without a digit reads 0, digits mixed with anything else
// or a number past the field or below 0 is refused.
std::optional<int64_t> SizeOf(const QLineEdit& edit, const char* label)
{
    // The upper bound is the largest int32_t, so the casts in ReadInto lose nothing.
    return ReadWholeBox(edit.text(), WholeBox{label, 0, std::numeric_limits<int32_t>::max(), 0, true});
}

} // namespace
} // namespace secinfoboxes

SecInfoFlagBoxes::SecInfoFlagBoxes(QWidget* parent)
    : QWidget(parent), m_shortSize(secinfoboxes::MakeSize(2092, this)), m_tierSize(secinfoboxes::MakeSize(2100, this))
{
    auto* boxes = new QGridLayout;
    for (int i = 0; i < secinfo::kFlagCount; ++i) {
        m_boxes[i] = new QCheckBox(QLatin1String(secinfo::kFlags[i].box), this);
        m_boxes[i]->setObjectName(QString::number(secinfo::kFlags[i].boxId));
        // Two boxes to a row, filled from left to right: entry 5 goes to row 2, column 1.
        boxes->addWidget(m_boxes[i], i / 2, i % 2);
    }
    auto* sizes = new QFormLayout;
    sizes->addRow(QStringLiteral("Short Size :"), m_shortSize);
    sizes->addRow(QStringLiteral("Tiresize :"), m_tierSize);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(boxes);
    column->addLayout(sizes);
}

void SecInfoFlagBoxes::Show(const SecInfo& record)
{
    for (int i = 0; i < secinfo::kFlagCount; ++i)
        m_boxes[i]->setChecked((record.flags & secinfo::kFlags[i].bit) != 0);
    m_shortSize->setText(QString::number(record.shortableSize));
    m_tierSize->setText(QString::number(record.tierSize));
}

// The sizes are left empty rather than 0; ReadInto reads an empty size as 0.
void SecInfoFlagBoxes::Clear()
{
    for (QCheckBox* box : m_boxes)
        box->setChecked(false);
    m_shortSize->clear();
    m_tierSize->clear();
}

bool SecInfoFlagBoxes::ReadInto(SecInfo& record) const
{
    const std::optional<int64_t> shortSize = secinfoboxes::SizeOf(*m_shortSize, "Short Size");
    if (!shortSize)
        return false;
    // Both sizes must be accepted before the first write below, or a refusal here would leave the
    // record half changed.
    const std::optional<int64_t> tierSize = secinfoboxes::SizeOf(*m_tierSize, "Tiresize");
    if (!tierSize)
        return false;
    for (int i = 0; i < secinfo::kFlagCount; ++i) {
        // An unchecked box has to clear its bit, since the record may arrive with it set.
        if (m_boxes[i]->isChecked())
            record.flags |= secinfo::kFlags[i].bit;
        else
            record.flags &= ~secinfo::kFlags[i].bit;
    }
    record.shortableSize = static_cast<int32_t>(*shortSize);
    record.tierSize = static_cast<int32_t>(*tierSize);
    return true;
}
