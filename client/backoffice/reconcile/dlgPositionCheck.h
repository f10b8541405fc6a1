#pragma once

#include "records/backoffice/PositionComparison.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class PositionCheckGrid;
class QComboBox;
class QIODevice;
class QPushButton;

// "Position Check": reconciles the firm's positions with a clearing firm's position
// file or a saved positions file in three lists (quantities that differ, positions
// only the firm has, positions only the file has), corrects the firm's positions row
// by row and saves the lists as a report.
class dlgPositionCheck : public QDialog
{
public:
    explicit dlgPositionCheck(QWidget* parent = nullptr);
    ~dlgPositionCheck() override;

    // The source letter of a combo text (case ignored); empty for a text of no source.
    // Penson OPRA has the letter 0.
    static std::optional<char> SourceLetterOf(const QString& text);

    // --- the buttons ---
    void OnCompare();      // "Compare": the combo's source
    void OnCompareSaved(); // "Compare with Yesterday saved File"
    void OnUpdate();       // mismatch rows: the firm's quantity becomes the file's
    void OnInsert();       // file-only rows: created on the server
    void OnDelete();       // own-only rows: zeroed on the server
    void OnSave();         // the report, opened afterwards

    // The report of the three lists as written by Save.
    void WriteReport(QIODevice& out) const;

    PositionCheckGrid* MismatchGrid() const { return m_mismatch; }
    PositionCheckGrid* OwnOnlyGrid() const { return m_ownOnly; }
    PositionCheckGrid* FileOnlyGrid() const { return m_fileOnly; }
    QComboBox* SourceBox() const { return m_source; }
    char SourceLetter() const { return m_letter; }

    // Stand-ins for the file dialogs (tests): the open dialog's title and filter in,
    // the chosen path out (empty: cancelled).
    std::function<QString(const QString& title, const QString& filter)> pickOpenFile;
    std::function<QString()> pickSaveFile;

    // Lines a turn of the event loop reads: a long file is read over several turns, so
    // the window answers and both connections keep their heartbeats meanwhile.
    static constexpr size_t kLinesPerTurn = 50000;
    // Whether a compare is still reading its file.
    bool IsComparing() const { return m_run != nullptr; }

private:
    struct Run;
    void RunCompare(bool savedFile);
    // Opens and reads the chosen file and starts reading its lines; false when the run stops.
    bool StartCompare(bool savedFile);
    // Reads the next part of the lines; the last part compares and shows the lists.
    void ContinueCompare();
    // The lines all read (or a line said the file is of another kind): the messages,
    // then the comparison; false when the run stops.
    bool FinishLoad();
    void ShowResults(bool savedFile);
    // The commands that start a compare or act on its lists wait while one reads.
    void LockCommands(bool locked);
    // Cuts each list to its header row.
    void ClearLists();
    // The rows the user confirmed an action on; empty when refused or cancelled.
    std::vector<int32_t> ConfirmedEntries(PositionCheckGrid& grid, const char* question) const;
    // The confirmed entries of `grid` whose file line makes a position: their rows go and
    // their positions are sent with `mask`.
    void SendFileCorrections(PositionCheckGrid& grid, const char* question,
                             const std::function<const ClearingPosition&(int32_t)>& fileOf, uint32_t mask);
    // Takes the entries' rows off the list and sends each position's update with `mask`.
    static void SendCorrections(PositionCheckGrid& grid, const std::vector<int32_t>& entries,
                                std::vector<itemPosition> positions, uint32_t mask);
    static bool MayCorrect();
    QPushButton* AddButton(int id, const char* text);

    PositionComparison m_comparison;
    std::unique_ptr<Run> m_run;
    std::vector<QWidget*> m_runLocked;
    char m_letter = 0;
    QComboBox* m_source;
    PositionCheckGrid* m_mismatch;
    PositionCheckGrid* m_ownOnly;
    PositionCheckGrid* m_fileOnly;
};
