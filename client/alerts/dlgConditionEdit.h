#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class TimeBox;

// "Condition Edit": one condition row of an alert, a field, an operator and a value (a
// time of day for the TIME field). The caller fills the row before opening it and
// uses the result only after OK with the row valid.
class dlgConditionEdit : public QDialog
{
public:
    static constexpr int kTimeType = 4; // the TIME field's type number
    static constexpr int kMaxTypeName = 19;
    static constexpr int kMaxOperator = 19;
    static constexpr int kMaxValue = 39;

    struct Row
    {
        QString typeName; // the field's display name
        QString op;
        QString value;
        int typeNumber = -1; // the field's position in the condition fields
    };

    // Opens on `row` (empty texts for a new row).
    explicit dlgConditionEdit(const Row& row, QWidget* parent = nullptr);

    const Row& Result() const { return m_row; }
    // Whether OK found a field, an operator and (but for TIME) a value.
    bool IsValid() const { return m_valid; }

    QComboBox* TypeBox() const { return m_type; }
    QComboBox* OperatorBox() const { return m_operator; }
    QLineEdit* ValueEdit() const { return m_value; }
    TimeBox* TimePicker() const { return m_time; }

    // OK: reads the row and closes with OK whether it is valid or not; a value that is
    // no number of its field is refused, naming the field, and the dialog stays open.
    void accept() override;

private:
    // Whether `value` is a number of the field of type number `type` (0 to 5) in its
    // range; else the refusal naming the field (`label`) has been shown.
    static bool IsValueOfField(int type, const QString& label, const QString& value);
    void ShowValueControl();
    bool IsTimeSelected() const;

    Row m_row;
    bool m_valid = true;
    QComboBox* m_type;
    QComboBox* m_operator;
    QLineEdit* m_value;
    TimeBox* m_time;
};
