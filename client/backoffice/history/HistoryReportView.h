#pragma once

#include "client/managers/grids/AdminManagerView.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

struct HistoryAnswers;
class QComboBox;
class QLabel;
class QLineEdit;
class TimeBox;

// The history reports (orders, trades, tickets, positions of one account over at most
// seven days): a read-only dark grid beside a form of account, dates, local filters
// and commands.
//
// Filter asks the order server for the account's records of the span; they collect in
// the query buffer until the answer's end message, then the grid shows those that pass
// the local filters. Filter again with the same account and dates refilters the buffer
// without asking again. Answers carry no query number but come in order on one
// connection: while several queries are in flight, records before the end messages of
// the earlier ones are dropped and only the last query's end closes the wait.
//
// Rows are keyed by the record's place in the buffer (column 0's cell data); a record
// whose key (the member's row key) an earlier record of the buffer already has gets no
// row of its own.
class HistoryReportView : public AdminManagerView
{
public:
    // Control ids of the form.
    enum ControlId
    {
        kAccountId = 1546,
        kPickAccountId = 1969,
        kCategoryId = 1337,
        kStatusId = 1034,
        kRouteId = 1309,
        kSymbolId = 1026,
        kTokenId = 1313,
        kTypeId = 1315,
        kFilterId = 1914,
        kClearId = 1915,
        kExportId = 1916,
        kPreviousId = 1917,
        kNextId = 1918,
        kStatusLineId = 1923,
        kFitId = 1924,
        kPrintId = 1925,
        kStatisticId = 1370,
    };
    static constexpr int kMaxDays = 7;
    static constexpr int kSecondsPerDay = 86400;
    static constexpr size_t kPageRecords = 2000;
    static constexpr COLORREF kDarkBack = RGB(53, 53, 53);

    // What one history screen is.
    struct HistoryTraits
    {
        // "<records> Records: 0." after an empty answer.
        const char* records = "Order";
        int fromId = 1920;
        int toId = 1921;
        int sortId = 1927;
        int exportAllId = 1926;
        // A missing account shows the "msg_acct" language text (else the English text only).
        bool accountLangKey = true;
        // The end of an answer with records writes "Update His Data" to the action log.
        bool logUpdate = false;
        // The columns Export writes: 1 to this one.
        int exportLastColumn = 1;
        // The titles Export All's first line takes: columns 1 to this one.
        int exportAllLastColumn = 1;
        std::vector<int> numericColumns;
    };

    HistoryReportView(HistoryTraits traits, QWidget* parent);
    ~HistoryReportView() override;

    // --- the commands ---
    void OnHisFilter();
    void OnSelectAccount();
    void OnExport();
    void OnExportAll();
    void OnPrint();
    void OnPrevious();
    void OnNext();

    // What a query sent starts: the buffer and the grid emptied, the records of the
    // answer awaited.
    void StartAnswer();
    // The end message of an answer with its record count.
    void OnHistoryEnd(uint32_t count);
    // Adds the passing records that have no row and removes the rows of those that
    // stopped passing (one pass into an empty grid), then shows the count.
    void FillGrid();

    bool IsWaiting() const { return m_waiting; }
    // The answers of the kind still owed up to this window's last query.
    int QueriesInFlight() const;
    int Page() const { return m_page; }
    QString StatusLine() const;
    TimeBox* FromPicker() const { return m_from; }
    TimeBox* ToPicker() const { return m_to; }
    QLineEdit* AccountEdit() const { return m_account; }

    // Where Export and Export All write; asks with a save-file dialog unless set.
    std::function<QString()> pickFile;

    // The texts of columns 1 to `last` of every row, the header row first, each data
    // row's from its record.
    std::vector<QStringList> GridLines(int last);

protected:
    // --- hooks of a member ---
    virtual size_t BufferSize() const = 0;
    virtual void ClearBuffer() = 0;
    // Whether an earlier record of the buffer has the same row key.
    virtual bool Shadowed(size_t index) const = 0;
    virtual bool PassesFilter(size_t index) const = 0;
    // The local filter fields into the view; false after a refusal (nothing is queried).
    virtual bool ReadLocalFilters() = 0;
    // Sends the query of the kind; 1 when sent (only while logged on).
    virtual int SendQuery(uint32_t accountId, uint32_t from, uint32_t to) = 0;
    // The texts of a buffered record's row, column 0 included, and its colours: what
    // the row shows, and what Fit ranks a row not written by.
    virtual QStringList RecordTexts(size_t index) const = 0;
    struct RowColours
    {
        COLORREF text;
        COLORREF back;
    };
    virtual RowColours RecordColours(size_t index) const = 0;
    // The fields of one Export All line.
    virtual QStringList ExportAllFields(size_t index) const = 0;
    // The records a fill is about to insert, in buffer order.
    virtual void BeforeInsert(const std::vector<uint32_t>&) {}
    // The form's own fields of the member, through the helpers below.
    virtual void BuildFilterFields() = 0;
    // The queries and answers of the kind, shared by every window of it.
    virtual const HistoryAnswers& Answers() const = 0;
    virtual void Asked() = 0;

    // --- helpers for the members ---
    const HistoryTraits& History() const { return m_traits; }
    // Whether records of an answer go into the buffer now: the answer arriving is that
    // of this window's last query.
    bool TakesRecords() const;
    QComboBox* AddCombo(const char* id, const char* label, const char* langKey,
                        std::initializer_list<const char*> entries, bool editable);
    QLineEdit* AddEdit(const char* id, const char* label, const char* langKey);
    // The category list " ", "None CFD", "CFD" and its index (1 or 2; any other is 0).
    QComboBox* AddCategory(const char* label);
    static int CategoryOf(const QComboBox& combo);
    // Header texts: the titles, each replaced by its key's language text where one exists.
    static void SetHistoryHeaders(CGridCtrl& grid, const std::vector<const char*>& titles,
                                  const std::vector<const char*>& langKeys);

    // --- the manager-grid base ---
    void BuildPanel() final;
    std::vector<uint32_t> FilteredIds() const final;
    bool Passes(uint32_t id) const final;
    void WriteCells(int row, uint32_t id, uint32_t mask) final;
    bool RowTextsOf(uint32_t id, QStringList& texts) const final;
    bool RankForFit(CGridCtrl::ColumnFit& fit, int row, uint32_t id) const final;
    COLORREF Background() const override { return kDarkBack; }
    void OnSetUp() override;
    void showEvent(QShowEvent* event) override;

private:
    // A base button under the screen's id and caption, its click to `handler` when given.
    void Rebind(int baseId, int id, const char* caption, const char* langKey, std::function<void()> handler = {});
    void SetStatusLine(const QString& text);
    // Refilters the rows in place; repaints only from the first row that moved down.
    void RefilterRows();
    void RepaintFrom(int row);
    void SetDefaultDates();
    // The columns sized to the header and the rows a fill writes at once (what is
    // shown; sizing over every row of a large answer would read them all).
    void FitColumnsToTopRows();
    QString PickFile();
    void WriteFile(const QString& path, const std::vector<QStringList>& lines);
    // Empties the grid to its header row (the index with it).
    void CutRows();

    HistoryTraits m_traits;
    QLineEdit* m_account = nullptr;
    TimeBox* m_from = nullptr;
    TimeBox* m_to = nullptr;
    QLabel* m_statusLine = nullptr;
    // The set-up's widening of the columns to the grid, done once the grid has its size.
    bool m_expandOnShow = true;
    bool m_waiting = false;
    // The number of this window's last query among those of its kind.
    uint64_t m_request = 0;
    int m_page = 0;
    // The last query sent.
    std::time_t m_lastFrom = 0;
    std::time_t m_lastTo = 0;
    std::string m_lastAccount;
    bool m_queried = false;
    bool m_cutting = false;
};
