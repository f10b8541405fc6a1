/*
 * Collects one symbol change, with an old and a new share count, from the user. The constructor
 * builds four edits whose object names are ids, and the other methods find them again by id
 * instead of through members. SetValues fills the edits; OnCommit reads them back and fills the
 * public result fields only after the checks have passed, then accepts the dialog.
 */
#include "client/backoffice/reconcile/dlgUpdateStockInforEdit.h"

#include "core/IUserNotify.h"
#include "core/text/strfuncs.h"
#include "records/backoffice/StockChange.h"
#include "ui/controls/NumberBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The same limit holds while typing, when SetValues fills the boxes and when OnCommit reads them.
constexpr int kStockSymbolLength = 25;

// A share count of the change, in the range an imported line's has; empty is 1.
std::optional<int64_t> StockSharesOf(const QLineEdit* edit, const char* label)
{
    return ReadWholeBox(edit->text(), WholeBox{label, StockChange::kMinShares, StockChange::kMaxShares, 1});
}
} // namespace

dlgUpdateStockInforEdit::dlgUpdateStockInforEdit(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Update Stock Infor"));
    auto* symbols = new QFormLayout;
    symbols->addRow(QStringLiteral("Orignal Symbol"), AddEdit("1872", true));
    symbols->addRow(QString(), new QLabel(QStringLiteral("(*Required)"), this));
    symbols->addRow(QStringLiteral("New Symbol"), AddEdit("1873", true));
    auto* shares = new QHBoxLayout;
    shares->addWidget(new QLabel(QStringLiteral("Update Share"), this));
    shares->addWidget(new QLabel(QStringLiteral("Orignal Share"), this));
    shares->addWidget(AddEdit("1874", false));
    shares->addWidget(new QLabel(QStringLiteral("To"), this));
    shares->addWidget(new QLabel(QStringLiteral("New Share"), this));
    shares->addWidget(AddEdit("1875", false));

    auto* commit = new QPushButton(QStringLiteral("Commit"), this);
    commit->setObjectName(QStringLiteral("1885"));
    auto* quit = new QPushButton(QStringLiteral("Quit"), this);
    quit->setObjectName(QStringLiteral("1314"));
    // Enter never confirms the editor: only a click on Commit does.
    commit->setAutoDefault(false);
    // A push button inside a QDialog is auto-default unless told otherwise, so Quit needs this as
    // well, or Enter in an edit could press it.
    quit->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(commit);
    buttons->addWidget(quit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(symbols);
    layout->addLayout(shares);
    layout->addLayout(buttons);
    // Has to come after the AddEdit calls, because SetValues looks the edits up by id.
    SetValues(QString(), QString(), 1, 1);
    connect(commit, &QPushButton::clicked, this, &dlgUpdateStockInforEdit::OnCommit);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

// The edit becomes a child of the dialog at once, so Edit can find it before any layout is
// installed.
QLineEdit* dlgUpdateStockInforEdit::AddEdit(const char* id, bool upperCase)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(id));
    if (upperCase) {
        edit->setMaxLength(kStockSymbolLength);
        // textEdited fires for the user's edits and not for setText, so the setText below does not
        // call this handler again, and text filled in by SetValues keeps its case.
        connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
            if (text == text.toUpper())
                return;
            // setText moves the cursor to the end. Typing b between A and C gives "AbC" with the
            // cursor at 2; without the restore it would jump to 3.
            const int cursor = edit->cursorPosition();
            edit->setText(text.toUpper());
            edit->setCursorPosition(cursor);
        });
    }
    // A share box takes every key: Commit reads its whole text or refuses it.
    return edit;
}

// Gives null for an id that no child edit bears. Callers use the result unchecked, so their ids
// must match those given to AddEdit.
QLineEdit* dlgUpdateStockInforEdit::Edit(const char* id) const
{
    return findChild<QLineEdit*>(QString::fromLatin1(id));
}

void dlgUpdateStockInforEdit::SetValues(const QString& oldText, const QString& newText, int oldCount, int newCount)
{
    Edit("1872")->setText(oldText.left(kStockSymbolLength));
    Edit("1873")->setText(newText.left(kStockSymbolLength));
    Edit("1874")->setText(QString::number(oldCount));
    Edit("1875")->setText(QString::number(newCount));
}

void dlgUpdateStockInforEdit::OnCommit()
{
    // Trimmed before the test, so an old symbol made of spaces counts as empty.
    const QString typed = QString::fromStdString(TrimSpaces(Edit("1872")->text().left(kStockSymbolLength).toStdString()));
    if (typed.isEmpty()) {
        ShowMessage("Orignal Symbol can't be empty! ");
        return;
    }
    const std::optional<int64_t> oldCount = StockSharesOf(Edit("1874"), "Orignal Share");
    if (!oldCount)
        return;
    const std::optional<int64_t> newCount = StockSharesOf(Edit("1875"), "New Share");
    if (!newCount)
        return;
    // Nothing is stored before this point, so a refused commit leaves the result fields as they
    // were and the dialog open. An empty new symbol is accepted.
    newSymbol = Edit("1873")->text().left(kStockSymbolLength);
    oldShares = static_cast<int>(*oldCount);
    newShares = static_cast<int>(*newCount);
    oldSymbol = typed;
    accept();
}
