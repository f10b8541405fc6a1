/*
 * Compares the firm's positions with a file over several turns of the event loop, then lets the
 * user correct the differences. RunCompare clears the lists, StartCompare puts the file's text and
 * a snapshot of own positions into m_run, and ContinueCompare reads part after part until
 * FinishLoad checks the outcome and compares. The result stays in m_comparison, and the grids hand
 * back entry numbers that index its lists, so those lists must stay unchanged while their rows are
 * shown. Corrections take the rows off a grid and go out in batches that do not depend on the
 * dialog.
 */
#include "client/backoffice/reconcile/dlgPositionCheck.h"

#include "client/backoffice/reconcile/PositionCheckGrid.h"
#include "client/managers/grids/BatchedCommand.h"
#include "client/shell/FileDialogs.h"
#include "core/ActionLog.h"
#include "core/IUserNotify.h"
#include "core/WholeFile.h"
#include "core/ProgramDir.h"
#include "core/text/FileLineProblems.h"
#include "core/text/strfuncs.h"
#include "platform/FileOpener.h"
#include "records/StatusText.h"
#include "records/backoffice/ClearingLineReaders.h"
#include "records/backoffice/PositionFileText.h"
#include "records/itemAccount.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <numeric>
#include <cstdio>
#include <string_view>

namespace {

// Passed unchanged to SendUpdate for the positions of the command. The bits are nested: 0x1F lies
// within 0x3F, and 0x3F within 0xFF.
constexpr uint32_t kPositionUpdateMask = 0x1F, kPositionInsertMask = 0xFF, kPositionDeleteMask = 0x3F;
// Rows named in full in the message of the rows not sent; the rest are counted.
constexpr size_t kKeptRowsNamed = 10;

// The combo's entries in list order.
constexpr const char* kPositionSources[] = {"Goldman", "Jefferies", "CCLS-MS", "CCLS-IQ", "North",
                                    "Penson OSI", "WedBush", "Penson OPRA"};

// Used in both directions: SourceLetterOf goes from text to letter, SourceNameOf from letter to
// text. A new source needs an entry here and one in kPositionSources that differs at most in case.
struct PositionSourceText
{
    const char* text;
    char letter;
};
// In the order they are tried.
constexpr PositionSourceText kPositionSourceLetters[] = {{"GOLDMAN", 'G'},    {"JEFFERIES", 'J'}, {"PENSON OPRA", 0},
                                         {"PENSON OSI", 'P'}, {"CCLS-MS", 'M'},   {"CCLS-IQ", 'I'},
                                         {"NORTH", 'N'},      {"WedBush", 'W'}};

// A list cell from UTF-8 text: plain ASCII goes in as it is, other text decoded.
void SetTextCell(CGridCtrl& grid, int row, int col, std::string_view utf8)
{
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // as ASCII. Read as Latin-1, a two-byte character would show as two wrong ones.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        grid.SetItemText(row, col, QLatin1StringView(utf8.data(), static_cast<qsizetype>(utf8.size())));
    else
        grid.SetItemText(row, col, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

void SetNumberCell(CGridCtrl& grid, int row, int col, int value)
{
    // The longest 32-bit value, -2147483648, takes 11 characters, so to_chars has room for it. It
    // writes no terminating zero; the length comes from the end pointer.
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    grid.SetItemText(row, col, QLatin1StringView(digits, static_cast<qsizetype>(end - digits)));
}

// A report cell: commas and line ends become blanks, so every line keeps its fields.
QByteArray PositionReportCell(const QString& text)
{
    // Testing single bytes is enough: in UTF-8 the bytes of a multi-byte character are all 0x80 or
    // above, so none of them can look like a comma or a line end. "A,B" becomes "A B".
    QByteArray cell = text.toUtf8();
    for (char& c : cell)
        if (c == ',' || c == '\r' || c == '\n')
            c = ' ';
    return cell;
}

void WritePositionReportSection(QIODevice& out, const char* heading, const std::vector<QStringList>& rows)
{
    // The heading brings its own line ends. A list without rows still gets its heading, so the
    // report keeps its three sections.
    out.write(heading);
    for (const QStringList& row : rows) {
        QByteArray line;
        for (int col = 0; col < row.size(); ++col) {
            // The comma goes before a cell, except the first, so three cells give two commas and
            // no trailing one.
            if (col)
                line += ',';
            line += PositionReportCell(row[col]);
        }
        out.write(line + "\r\n");
    }
}

// The combo's name of a source letter ("Jefferies" for J).
const char* SourceNameOf(char letter)
{
    // The two tables differ in case, so the letter leads to the upper-case text first and that to
    // the combo's spelling: 'G' finds "GOLDMAN", which matches "Goldman". Letter 0 is a real entry
    // and gives "Penson OPRA"; a letter not in the table gives an empty text.
    for (const PositionSourceText& source : kPositionSourceLetters) {
        if (source.letter != letter)
            continue;
        for (const char* name : kPositionSources)
            if (QLatin1StringView(name).compare(QLatin1StringView(source.text), Qt::CaseInsensitive) == 0)
                return name;
    }
    return "";
}

// How a layout's lines are written, for the message of a file none of whose lines reads.
const char* LayoutFormOf(ClearingLayout layout)
{
    switch (layout) {
    case ClearingLayout::Comma:
    case ClearingLayout::CommaWide:
    case ClearingLayout::CommaNarrow:
    case ClearingLayout::Saved: return "fields separated by commas";
    case ClearingLayout::Bar: return "fields separated by |";
    case ClearingLayout::FixedWidth: return "fixed-width lines of 202 characters or more";
    case ClearingLayout::SemicolonOsi:
    case ClearingLayout::Semicolon: return "POSITION lines, fields separated by ;";
    }
    // Reached only by a value that matches no case above; the caller then shows empty brackets
    // instead of reading a null pointer.
    return "";
}

std::string NoLineReadsText(const QString& path, ClearingLayout layout, const char* layoutName)
{
    return "No line of " + QFileInfo(path).fileName().toStdString() + " reads as a position of the " + layoutName +
           " layout (" + LayoutFormOf(layout) + "); nothing was compared.";
}

// Handed to ClearingToPosition as the callback that decides about a negative quantity. Any answer
// other than Yes counts as No.
bool AskConvertNegative(const ClearingPosition& record)
{
    char text[200];
    // snprintf cuts the prompt at 199 characters plus the terminator, so a very long symbol
    // shortens the text and does not overrun the buffer.
    std::snprintf(text, sizeof text,
                  "<%s>   type<%d> qty<%d>, the Quantity is negative now, \nTo convert-Yes, or ignore-No",
                  record.symbol.c_str(), record.type, record.quantity);
    return ShowMessage(text, PromptButtons::YesNo) == PromptAnswer::Yes;
}

} // namespace

// A compare reading its file: the file's text, what the lines are compared with, and
// how far the reading got.
struct dlgPositionCheck::Run
{
    QString path;
    bool savedFile = false;
    ClearingLayout layout = ClearingLayout::Comma;
    // Must live until the last turn, since ContinueCompare takes the lines from it again for each
    // part.
    PositionFileText text;
    // Collected once at the start, so all lines are compared with the same state of our positions.
    // FinishLoad moves it out, so a Run can be compared only once.
    std::vector<OwnPosition> own;
    ClearingReadContext context;
    // Gathered across the turns by LoadLines and judged once, in FinishLoad.
    PositionComparison::LoadOutcome outcome;
    // Index of the first line not yet handed to LoadLines; it equals the line count once the whole
    // file has been read.
    size_t next = 0;
};

dlgPositionCheck::dlgPositionCheck(QWidget* parent)
    : QDialog(parent), m_source(new QComboBox(this)),
      m_mismatch(new PositionCheckGrid(positioncheck::ListKind::Mismatch, this)),
      m_ownOnly(new PositionCheckGrid(positioncheck::ListKind::OwnOnly, this)),
      m_fileOnly(new PositionCheckGrid(positioncheck::ListKind::FileOnly, this))
{
    setWindowTitle(QStringLiteral("Position Check"));
    m_mismatch->setObjectName(QStringLiteral("1372"));
    m_ownOnly->setObjectName(QStringLiteral("1373"));
    m_fileOnly->setObjectName(QStringLiteral("1374"));

    auto* lists = new QGridLayout;
    // Fills one column of the layout: label in row 0, list in row 1, buttons in row 2. The Fit
    // button is wired here; the action button gets its handler further down.
    auto addList = [&](int column, const char* label, PositionCheckGrid* grid, QPushButton* action, QPushButton* fit) {
        lists->addWidget(new QLabel(QString::fromLatin1(label), this), 0, column);
        lists->addWidget(grid, 1, column);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(action);
        buttons->addWidget(fit);
        buttons->addStretch();
        lists->addLayout(buttons, 2, column);
        connect(fit, &QPushButton::clicked, grid, &PositionCheckGrid::FitColumns);
    };
    QPushButton* update = AddButton(1411, "Update");
    QPushButton* remove = AddButton(1144, "Delete");
    QPushButton* insert = AddButton(1412, "Insert");
    addList(0, "Mismatch:", m_mismatch, update, AddButton(1427, "Fit"));
    addList(1, "We have / They don't", m_ownOnly, remove, AddButton(1370, "Fit"));
    addList(2, "They have / We don't", m_fileOnly, insert, AddButton(1371, "Fit"));
    // Only the row of the lists stretches, so a taller window gives its extra height to them and
    // not to the labels or buttons.
    lists->setRowStretch(1, 1);

    m_source->setObjectName(QStringLiteral("1833"));
    // The user can type any text here, which is why OnCompare must cope with a text that names no
    // source.
    m_source->setEditable(true);
    for (const char* source : kPositionSources)
        m_source->addItem(QString::fromLatin1(source));
    // Index 1 is "Jefferies", so reordering kPositionSources changes the preselected source.
    m_source->setCurrentIndex(1);
    QPushButton* accFilter = AddButton(1156, "AccFilter");
    QPushButton* saved = AddButton(1376, "Compare with Yesterday saved File");
    QPushButton* compare = AddButton(1832, "Compare");
    QPushButton* save = AddButton(1178, "Save");
    QPushButton* quit = AddButton(2, "Quit");
    // AddButton turned the automatic default off, so Enter presses this button and not whichever
    // one has the focus.
    saved->setDefault(true);
    auto* commands = new QHBoxLayout;
    commands->addWidget(accFilter);
    commands->addWidget(saved);
    commands->addStretch();
    commands->addWidget(new QLabel(QStringLiteral("Compare with"), this));
    commands->addWidget(m_source);
    commands->addWidget(compare);
    commands->addWidget(save);
    commands->addWidget(quit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(commands);
    resize(960, 520);

    // Quit and the three Fit buttons stay out of this list, so the dialog can still be closed
    // while a file is being read.
    m_runLocked = {update, remove, insert, m_source, accFilter, saved, compare, save};
    connect(update, &QPushButton::clicked, this, &dlgPositionCheck::OnUpdate);
    connect(remove, &QPushButton::clicked, this, &dlgPositionCheck::OnDelete);
    connect(insert, &QPushButton::clicked, this, &dlgPositionCheck::OnInsert);
    connect(saved, &QPushButton::clicked, this, &dlgPositionCheck::OnCompareSaved);
    connect(compare, &QPushButton::clicked, this, &dlgPositionCheck::OnCompare);
    connect(save, &QPushButton::clicked, this, &dlgPositionCheck::OnSave);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because the header only declares Run: unique_ptr needs the complete type to delete
// it.
dlgPositionCheck::~dlgPositionCheck() = default;

QPushButton* dlgPositionCheck::AddButton(int id, const char* text)
{
    auto* button = new QPushButton(QString::fromLatin1(text), this);
    button->setObjectName(QString::number(id));
    // Qt switches this on for push buttons inside a dialog; left on, a focused button would take
    // over Enter.
    button->setAutoDefault(false);
    return button;
}

// The optional keeps "no such source" apart from the letter 0, which is a valid result. A test of
// the bare char would reject Penson OPRA.
std::optional<char> dlgPositionCheck::SourceLetterOf(const QString& text)
{
    for (const PositionSourceText& source : kPositionSourceLetters)
        if (text.compare(QLatin1String(source.text), Qt::CaseInsensitive) == 0)
            return source.letter;
    return std::nullopt;
}

void dlgPositionCheck::OnCompare()
{
    const std::optional<char> letter = SourceLetterOf(m_source->currentText());
    // An unknown text stops before RunCompare, so the lists of the previous compare stay on
    // screen.
    if (!letter)
        return;
    // Set before the run starts: StartCompare picks the layout by it and FinishLoad names the
    // source by it.
    m_letter = *letter;
    RunCompare(false);
}

void dlgPositionCheck::OnCompareSaved()
{
    RunCompare(true);
}

void dlgPositionCheck::RunCompare(bool savedFile)
{
    // One run at a time: a second one would replace the Run that a waiting turn still has to read
    // from.
    if (m_run)
        return;
    // Whatever stops the run, the lists of the previous one are gone.
    ClearLists();
    if (!StartCompare(savedFile))
        return;
    // Locked only once a run exists, so a cancelled or failed start leaves the commands enabled.
    // ContinueCompare unlocks them after the last part.
    LockCommands(true);
    ContinueCompare();
}

bool dlgPositionCheck::StartCompare(bool savedFile)
{
    const QString title = savedFile ? QStringLiteral("Open Saved Position File") : QStringLiteral("Open Position File");
    const QString filter = savedFile ? QStringLiteral("Saved Position File(Positions*.txt);;*.*(*.*)")
                                     : QStringLiteral("position File(*.txt);;*.*(*.*)");
    // A set hook replaces the file dialog, so a test can run this path without a window to answer.
    const QString path = pickOpenFile ? pickOpenFile(title, filter)
                                      : filedialogs::OpenFileName(this, title, filter);
    if (path.isEmpty())
        return false;
    // Built in a local pointer first: an early return below drops it, and IsComparing stays false.
    auto run = std::make_unique<Run>();
    const PositionFileText::Status status = run->text.Read(path.toStdString());
    if (status != PositionFileText::Status::Read) {
        ShowMessage(PositionFileText::MessageOf(status));
        return false;
    }
    run->path = path;
    run->savedFile = savedFile;
    // A saved file has one fixed layout whatever the combo says; only the other compare depends on
    // m_letter.
    run->layout = savedFile ? ClearingLayout::Saved : LayoutOfSource(m_letter);
    run->own = CollectOwnPositions(LoadAccountFilter(ProgramDirectory()));
    run->context.accountKnown = [](std::string_view name) { return FindAccountByName(name) != nullptr; };
    // Comes before the first LoadLines call and passes the number of lines the whole load will
    // cover.
    m_comparison.StartLoad(run->text.Lines().size());
    m_run = std::move(run);
    return true;
}

void dlgPositionCheck::ContinueCompare()
{
    Run& run = *m_run;
    const size_t count = run.text.Lines().size();
    // With 120000 lines the parts are 0 to 50000, 50000 to 100000 and 100000 to 120000, the end
    // not included. An empty file gives one empty part and goes straight on to FinishLoad.
    const size_t to = std::min(count, run.next + kLinesPerTurn);
    const bool read = m_comparison.LoadLines(run.text.Lines(), run.next, to, run.layout, run.context, run.outcome);
    run.next = to;
    // A false from LoadLines ends the reading before the last line; FinishLoad then finds the
    // reason in the outcome.
    if (read && run.next < count) {
        // The zero timer lets waiting events run before the next part. With the dialog as context,
        // Qt drops the call if the dialog is destroyed first.
        QTimer::singleShot(0, this, [this] { ContinueCompare(); });
        return;
    }
    const bool compared = FinishLoad();
    // Copied out because the reset below destroys the Run that the reference points to.
    const bool savedFile = run.savedFile;
    m_run.reset();
    LockCommands(false);
    // After a stopped run the lists stay empty, as RunCompare cleared them at the start.
    if (compared)
        ShowResults(savedFile);
}

// The order of the checks matters: a file of the wrong kind is reported as such before its single
// lines are, and the test for no records comes last, when no line was refused.
bool dlgPositionCheck::FinishLoad()
{
    const Run& run = *m_run;
    const ClearingLayout layout = run.layout;
    const PositionComparison::LoadOutcome& outcome = run.outcome;
    if (outcome.wrongFile) {
        // An empty text means the layout has no message of its own; the general one below then
        // stands alone.
        if (*WrongFileText(layout))
            ShowMessage(WrongFileText(layout));
        ShowMessage("File Type may be wrong!");
        return false;
    }
    // A title line holds no position; it is named where the lines left out are looked for.
    for (const size_t title : outcome.titles)
        GetActionLog().Write(1, "Position file %s, line %zu skipped: a title line",
                             QFileInfo(run.path).fileName().toUtf8().constData(), run.text.LineNumbers()[title]);
    // A line left out would show our position as one the file lacks: any line that does
    // not read stops the run, named with its field.
    if (!outcome.refused.empty()) {
        FileLineProblems problems(QFileInfo(run.path).fileName().toStdString());
        // The index counts within Lines(); LineNumbers() turns it into the number the user finds
        // in the file.
        for (const PositionComparison::RefusedLine& refused : outcome.refused)
            problems.Add(run.text.LineNumbers()[refused.index], refused.field, refused.why);
        for (const std::string& entry : problems.Entries())
            GetActionLog().Write(1, "Position file refused: %s", entry.c_str());
        const bool one = problems.Count() == 1;
        ShowMessage(problems.Text(std::to_string(problems.Count()) +
                                  (one ? " line of the file does not read" : " lines of the file do not read") +
                                  "; nothing was compared:"));
        return false;
    }
    // Lines none of which reads in the chosen layout are another kind of file: compared,
    // every position of ours would show as one the file lacks.
    if (m_comparison.Records().empty()) {
        // A saved file gets a fixed name here, since m_letter still belongs to the last compare by
        // source.
        ShowMessage(NoLineReadsText(run.path, layout, run.savedFile ? "saved positions file" : SourceNameOf(m_letter)));
        return false;
    }
    // Goes through m_run because the local reference is const, and a move from it would copy the
    // list instead.
    m_comparison.Compare(std::move(m_run->own), run.savedFile);
    return true;
}

void dlgPositionCheck::LockCommands(bool locked)
{
    for (QWidget* command : m_runLocked)
        command->setEnabled(!locked);
}

void dlgPositionCheck::ShowResults(bool savedFile)
{
    const auto& mismatches = m_comparison.Mismatches();
    // The callback gets two numbers: row is where to write in the grid, i is the entry of the
    // comparison to show. They must not be mixed up, since row 0 is the header.
    m_mismatch->SetRows(mismatches.size(), [&](CGridCtrl& grid, int row, size_t i) {
        const ClearingPosition& file = mismatches[i].file;
        SetTextCell(grid, row, 0, file.account);
        SetTextCell(grid, row, 1, file.symbol);
        SetNumberCell(grid, row, 2, file.type);
        SetNumberCell(grid, row, 3, mismatches[i].own);
        SetNumberCell(grid, row, 4, file.quantity);
    });
    const auto& own = m_comparison.OwnOnly();
    m_ownOnly->SetRows(own.size(), [&](CGridCtrl& grid, int row, size_t i) {
        const std::string_view symbol = TextOf(own[i].position.secsym);
        SetTextCell(grid, row, 0, own[i].account);
        grid.SetItemText(row, 1, QLatin1StringView(symbol.data(), static_cast<qsizetype>(symbol.size())));
        SetNumberCell(grid, row, 2, own[i].position.type);
        // The count shown is initShares, one of the fields that OnDelete sets to zero.
        SetNumberCell(grid, row, 3, own[i].position.initShares);
    });
    const auto& fileOnly = m_comparison.FileOnly();
    m_fileOnly->SetRows(fileOnly.size(), [&](CGridCtrl& grid, int row, size_t i) {
        const ClearingPosition& file = fileOnly[i];
        SetTextCell(grid, row, 0, file.account);
        SetTextCell(grid, row, 1, file.symbol);
        SetNumberCell(grid, row, 2, file.type);
        SetNumberCell(grid, row, 3, file.quantity);
        SetTextCell(grid, row, 4, FormatFixed(file.price, 4));
    });
    if (savedFile) {
        m_mismatch->FitColumns();
        m_ownOnly->FitColumns();
        m_fileOnly->FitRowHeights();
        m_fileOnly->Grid()->Refresh();
        return;
    }
    for (PositionCheckGrid* grid : {m_mismatch, m_ownOnly, m_fileOnly})
        grid->FitRowsAndFill();
}

void dlgPositionCheck::ClearLists()
{
    for (PositionCheckGrid* grid : {m_mismatch, m_ownOnly, m_fileOnly})
        grid->Clear();
}

bool dlgPositionCheck::MayCorrect()
{
    // Both conditions must hold: an administrator of another branch than 0 is refused too.
    return CurrentTrader.IsAdmin() && CurrentTrader.branchId == 0;
}

std::vector<int32_t> dlgPositionCheck::ConfirmedEntries(PositionCheckGrid& grid, const char* question) const
{
    // The right is checked before the question, so a trader without it is never asked to confirm.
    // Refused, cancelled and nothing selected all give an empty list, which callers treat as
    // nothing to do.
    if (!MayCorrect()) {
        ShowMessage("No authority!");
        return {};
    }
    if (ShowMessage(question, PromptButtons::OkCancel) != PromptAnswer::Ok)
        return {};
    return grid.SelectedEntries();
}

void dlgPositionCheck::OnUpdate()
{
    // The lambda states its reference return type on purpose: without it a copy would be returned,
    // and the reference inside the std::function would point to a dead object.
    SendFileCorrections(*m_mismatch, "NOTICE:Are you sure this change?",
                        [this](int32_t entry) -> const ClearingPosition& { return m_comparison.Mismatches()[entry].file; },
                        kPositionUpdateMask);
}

void dlgPositionCheck::OnInsert()
{
    SendFileCorrections(*m_fileOnly, "NOTICE:Are you sure to insert?",
                        [this](int32_t entry) -> const ClearingPosition& { return m_comparison.FileOnly()[entry]; },
                        kPositionInsertMask);
}

void dlgPositionCheck::SendFileCorrections(PositionCheckGrid& grid, const char* question,
                                           const std::function<const ClearingPosition&(int32_t)>& fileOf,
                                           uint32_t mask)
{
    std::vector<int32_t> entries;
    std::vector<itemPosition> positions;
    // The rows kept back for a value no position holds, named for the user.
    std::vector<std::string> kept;
    // Entries and positions grow together, so only rows that yield a position leave the list; the
    // others stay visible.
    for (int32_t entry : ConfirmedEntries(grid, question)) {
        itemPosition position;
        std::string why;
        const ClearingPosition& record = fileOf(entry);
        // A row can fail without a reason; it then stays in the list and is not named in the
        // message below.
        if (!ClearingToPosition(record, position, AskConvertNegative, why)) {
            if (!why.empty())
                kept.push_back(record.account + " " + record.symbol + ": " + why);
            continue;
        }
        entries.push_back(entry);
        positions.push_back(position);
    }
    // Sent before the message about kept rows, so rows that could not be converted do not hold
    // back the good ones.
    SendCorrections(grid, entries, std::move(positions), mask);
    if (kept.empty())
        return;
    std::string text = std::to_string(kept.size()) + (kept.size() == 1 ? " row was" : " rows were") + " not sent:";
    for (size_t i = 0; i < std::min(kept.size(), kKeptRowsNamed); ++i)
        text += "\n" + kept[i];
    // With 12 rows kept back, the text names the first 10 and ends with "... and 2 more".
    if (kept.size() > kKeptRowsNamed)
        text += "\n... and " + std::to_string(kept.size() - kKeptRowsNamed) + " more";
    ShowMessage(text);
}

void dlgPositionCheck::OnDelete()
{
    const std::vector<int32_t> entries = ConfirmedEntries(*m_ownOnly, "NOTICE:Are you sure to delete?");
    std::vector<itemPosition> positions;
    positions.reserve(entries.size());
    for (int32_t entry : entries) {
        // Works on a copy, so the comparison keeps the original counts. The position goes out as
        // an update with price and shares at zero.
        itemPosition position = m_comparison.OwnOnly()[entry].position;
        position.initPrice = 0;
        position.initShares = 0;
        position.shares = 0;
        positions.push_back(position);
    }
    SendCorrections(*m_ownOnly, entries, std::move(positions), kPositionDeleteMask);
}

void dlgPositionCheck::SendCorrections(PositionCheckGrid& grid, const std::vector<int32_t>& entries,
                                       std::vector<itemPosition> positions, uint32_t mask)
{
    // Rows go when the requests are handed over, without waiting for an answer from the server.
    grid.RemoveEntries(entries);
    // The requests belong to the order connection: a long list goes out a batch per turn,
    // and on after the dialog has closed.
    auto sent = std::make_shared<const std::vector<itemPosition>>(std::move(positions));
    // The ids are simply the indexes 0 to n-1 into the shared list. The lambda holds a share of
    // that list, so it lives until the last batch has used it.
    std::vector<uint32_t> ids(sent->size());
    std::iota(ids.begin(), ids.end(), 0u);
    OrderRequestBatches().Run(std::move(ids), [sent, mask](uint32_t i) { (*sent)[i].SendUpdate(mask); });
}

void dlgPositionCheck::WriteReport(QIODevice& out) const
{
    // Takes the texts from the grids and not from m_comparison, so the report follows what the
    // lists hold at that moment.
    WritePositionReportSection(out, "MisMatch:\r\n", m_mismatch->RowTexts());
    WritePositionReportSection(out, "\r\nWe have:\r\n", m_ownOnly->RowTexts());
    WritePositionReportSection(out, "\r\nWe Missed:\r\n", m_fileOnly->RowTexts());
}

void dlgPositionCheck::OnSave()
{
    QString path = pickSaveFile ? pickSaveFile()
                                : filedialogs::SaveFileName(this, QStringLiteral("Save Compare File"),
                                                          QStringLiteral("text File(*.txt)"));
    if (path.isEmpty())
        return;
    // "check" becomes "check.txt", while a name that already has an ending, such as "check.csv",
    // is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".txt");
    QString reason;
    // The file is opened for the user only after a complete write; a failure shows its reason and
    // ends here.
    if (!WriteWholeFile(path, [this](QIODevice& file) { WriteReport(file); }, &reason)) {
        ShowMessage(WriteFailureText("Open File Error!", reason));
        return;
    }
    CurrentFileOpener().OpenFile(path);
}
