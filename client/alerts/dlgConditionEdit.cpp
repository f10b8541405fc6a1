/*
 * Edits one condition row held in m_row. The constructor fills the boxes from the row, and
 * ShowValueControl swaps the text box for the time box whenever the TIME field is chosen. On OK,
 * accept reads everything back into m_row, has IsValueOfField check a numeric value, and either
 * closes or stays open with the bad input selected. An incomplete row still closes the dialog, so
 * the caller has to ask IsValid before using Result.
 */
#include "client/alerts/dlgConditionEdit.h"

#include "client/alerts/AlertItem.h"
#include "client/managers/trade/DialogButton.h"
#include "client/shell/LangUi.h"
#include "core/Globalization.h"
#include "ui/controls/NumberBox.h"
#include "ui/controls/TimeBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <string>

namespace {

QComboBox* MakeBox(const char* id, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(id));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// The first entry whose text begins with `text`; an empty text gives the first entry.
int FirstStartingWith(const QComboBox& box, const QString& text)
{
    // The match is by prefix because accept may have cut a long field name to kMaxTypeName
    // characters; the cut text still finds its entry. With no match the result is -1, which leaves
    // the box without a selection.
    for (int i = 0; i < box.count(); ++i)
        if (box.itemText(i).startsWith(text))
            return i;
    return -1;
}

} // namespace

dlgConditionEdit::dlgConditionEdit(const Row& row, QWidget* parent)
    : QDialog(parent)
    , m_row(row)
    , m_type(MakeBox("1432", this))
    , m_operator(MakeBox("1034", this))
    , m_value(new QLineEdit(this))
    , m_time(new TimeBox(QStringLiteral("HH:mm:ss"), this))
{
    setObjectName(QStringLiteral("dlgConditionEdit"));
    setWindowTitle(QStringLiteral("Condition Edit"));
    SetWndLangText(this, "condition");
    m_value->setObjectName(QStringLiteral("1433"));
    m_value->setMaxLength(kMaxValue);
    m_time->setObjectName(QStringLiteral("1461"));
    long long seconds = 0; // midnight for a row of another field

    // The entries go in kFields order, so a box position doubles as the type number that
    // IsValueOfField uses as an index and that kTimeType is compared with.
    for (const AlertItem::Field& field : AlertItem::kFields)
        m_type->addItem(QString::fromStdString(TranslateColumnTitle(field.name)));
    for (const char* op : AlertItem::kOperators)
        m_operator->addItem(QString::fromLatin1(op));
    m_type->setCurrentIndex(FirstStartingWith(*m_type, row.typeName));
    m_operator->setCurrentIndex(FirstStartingWith(*m_operator, row.op));
    m_value->setText(row.value);
    if (IsTimeSelected())
        seconds = AlertItem::TimeValueSeconds(row.value.toStdString()).value_or(0);
    // Only the time of day matters, so the date is a fixed one, and UTC has no clock changes that
    // would skip an hour. The remainder keeps the seconds within one day: 34200 gives 09:30:00,
    // and 90000 wraps to 3600, which is 01:00:00.
    m_time->SetMoment(QDateTime(QDate(2000, 1, 1), QTime(0, 0).addSecs(static_cast<int>(seconds % 86400)), Qt::UTC));
    // Called once by hand, because the signal is connected only after the starting entry has been
    // selected.
    ShowValueControl();
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] { ShowValueControl(); });

    QPushButton* ok = MakeDialogButton("IDOK", "OK", "ok", this);
    ok->setDefault(true);
    QPushButton* cancel = MakeDialogButton("IDCANCEL", "Cancel", "cancel", this);
    connect(ok, &QPushButton::clicked, this, &dlgConditionEdit::accept);
    connect(cancel, &QPushButton::clicked, this, &dlgConditionEdit::reject);

    auto* fields = new QHBoxLayout;
    fields->addWidget(m_type, 2);
    fields->addWidget(m_operator, 1);
    fields->addWidget(m_value, 2);
    fields->addWidget(m_time, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

bool dlgConditionEdit::IsValueOfField(int type, const QString& label, const QString& value)
{
    // type indexes kFields without a check, so it must be in range; accept calls this only while
    // m_valid still holds.
    constexpr double kHighest = std::numeric_limits<double>::max();
    const std::string name = label.toStdString();
    // A comma would split the value into a second item of the alert's list: a value
    // holding one ("0,500", "1,000") is refused with the field's message.
    const bool comma = value.contains(u',');
    const auto whole = [&](const WholeBox& box) {
        if (!comma)
            return ReadWholeBox(value, box).has_value();
        RefuseBox(box);
        return false;
    };
    const auto decimal = [&](const QString& text, const DecimalBox& box) {
        if (!comma)
            return ReadDecimalBox(text, box).has_value();
        RefuseBox(box);
        return false;
    };
    switch (AlertItem::kFields[type].letter) {
    case 'V':
        return whole(WholeBox{name, 0, std::numeric_limits<int32_t>::max(), std::nullopt});
    case 'L': {
        // A price, or "open+X" / "open-X" with X above 0.
        const std::string refusal = name + " must be a number of at least 0, or open+X or open-X with a number X "
                                           "above 0.";
        const QString trimmed = value.trimmed();
        // For "open+1.5" the character at index 4 is the sign and mid(5) leaves "1.5" to be
        // checked. The lower bound is the smallest double above zero, so "open+0" is refused. A
        // plain "open" is too short for this branch and fails below as a number.
        if (trimmed.startsWith(QLatin1String("open"), Qt::CaseInsensitive) && trimmed.size() > 4
            && (trimmed[4] == u'+' || trimmed[4] == u'-'))
            return decimal(trimmed.mid(5), DecimalBox{name, std::nextafter(0.0, 1.0), kHighest, std::nullopt, refusal});
        return decimal(value, DecimalBox{name, 0, kHighest, std::nullopt, refusal});
    }
    default:
        return decimal(value, DecimalBox{name, 0, kHighest, std::nullopt});
    }
}

bool dlgConditionEdit::IsTimeSelected() const
{
    // The position is tested as well as the text, because the entry shows a translated title that
    // need not read TIME.
    return m_type->currentIndex() == kTimeType || m_type->currentText() == QLatin1String("TIME");
}

void dlgConditionEdit::ShowValueControl()
{
    const bool time = IsTimeSelected();
    m_value->setVisible(!time);
    m_time->setVisible(time);
}

void dlgConditionEdit::accept()
{
    // An earlier OK may have cleared the flag and then been refused with the dialog still open, so
    // each attempt starts from true.
    m_valid = true;
    // The position of the entry the box shows; a typed text that is no entry has none.
    const int type = m_type->findText(m_type->currentText());
    if (type < 0 || type >= static_cast<int>(std::size(AlertItem::kFields)))
        m_valid = false;
    // The position was looked up with the full text, before the name is cut below; a name longer
    // than 19 characters would not be found by its cut form.
    m_row.typeNumber = type;
    m_row.typeName = m_type->currentText().left(kMaxTypeName);
    m_row.op = m_operator->currentText().left(kMaxOperator);
    if (m_row.op.isEmpty())
        m_valid = false;
    if (type != kTimeType && m_row.typeName != QLatin1String("TIME")) {
        m_row.value = m_value->text().left(kMaxValue);
        if (m_row.value.isEmpty())
            m_valid = false;
        else if (m_valid && !IsValueOfField(type, m_row.typeName, m_row.value)) {
            m_value->setFocus();
            m_value->selectAll();
            return;
        }
    } else {
        const std::optional<QDateTime> typed = ReadTimeBox(*m_time, m_row.typeName.toStdString());
        if (!typed) {
            m_time->setFocus();
            m_time->selectAll();
            return;
        }
        const QTime time = typed->time();
        // The parts are written without leading zeros: 09:05:00 is stored as "9:5:0".
        m_row.value = QString::asprintf("%d:%d:%d", time.hour(), time.minute(), time.second());
    }
    QDialog::accept();
}
