#pragma once

#include "client/backoffice/history/HistoryReportView.h"
#include "records/HistoryReports.h"

#include <string>
#include <unordered_set>
#include <vector>

// A history screen over one record kind: the query buffer of `Record` copies, the
// report slot the view holds while it exists with its kind's answers, and the row keys
// that tell a record already shown by an earlier one of the buffer.
template <class Record, class Report = IHistoryReport<Record>>
class HistoryReport : public HistoryReportView, public Report
{
public:
    using Slot = Report* HistoryReportSlots::*;
    using AnswersOfKind = HistoryAnswers HistoryReportSlots::*;

    ~HistoryReport() override
    {
        Report*& slot = GetHistoryReportSlots().*m_slot;
        if (slot == this)
            slot = nullptr;
    }

    // --- the report slot ---
    void Add(const Record& record) override
    {
        if (!TakesRecords())
            return;
        m_shadowed.push_back(!m_keys.insert(RowKey(record)).second);
        m_buffer.push_back(record);
    }
    void End(uint32_t count) override
    {
        ++(GetHistoryReportSlots().*m_answers).answered;
        OnHistoryEnd(count);
    }

    const std::vector<Record>& Buffer() const { return m_buffer; }

protected:
    HistoryReport(HistoryTraits traits, Slot slot, AnswersOfKind answers, QWidget* parent)
        : HistoryReportView(std::move(traits), parent), m_slot(slot), m_answers(answers)
    {
        GetHistoryReportSlots().*m_slot = this;
    }

    // What identifies a record's row.
    virtual std::string RowKey(const Record& record) const = 0;

    const HistoryAnswers& Answers() const final { return GetHistoryReportSlots().*m_answers; }
    void Asked() final { ++(GetHistoryReportSlots().*m_answers).asked; }

    const Record& At(size_t index) const { return m_buffer[index]; }
    size_t BufferSize() const final { return m_buffer.size(); }
    bool Shadowed(size_t index) const final { return m_shadowed[index]; }
    void ClearBuffer() override
    {
        m_buffer.clear();
        m_shadowed.clear();
        m_keys.clear();
    }

private:
    Slot m_slot;
    AnswersOfKind m_answers;
    std::vector<Record> m_buffer;
    std::vector<bool> m_shadowed;
    std::unordered_set<std::string> m_keys;
};
