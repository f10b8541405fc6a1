// The position check on a clearing file of 1,000,000 lines against 100,000 own positions:
// read, aggregated, compared and the three result lists loaded and shown, beside a plain
// line split of the same file; and 100,000 result rows loaded and shown beside walking
// a position store of 100,000 positions.
#include "bench/Comparison.h"
#include "client/backoffice/reconcile/PositionCheckGrid.h"
#include "records/StatusText.h"
#include "records/backoffice/PositionComparison.h"
#include "records/backoffice/PositionFileText.h"
#include "records/itemPosition.h"
#include "ui/grid/CGridCtrl.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 1000000, kOwn = 100000;

std::string AccountName(int i)
{
    char name[16];
    std::snprintf(name, sizeof name, "A%05d", i % kOwn);
    return name;
}

// Ten lines per own position, in account order; every 1000th position differs.
const std::string& FileText()
{
    static const std::string text = [] {
        std::string all;
        all.reserve(size_t(kLines) * 28);
        char line[64];
        for (int i = 0; i < kLines; ++i) {
            const int own = i / 10;
            std::snprintf(line, sizeof line, "%s,SYM%03d,,2,%d,12.5\r\n", AccountName(own).c_str(), own % 997,
                          own % 1000 == 0 ? 11 : 10);
            all += line;
        }
        return all;
    }();
    return text;
}

std::vector<OwnPosition> OwnList()
{
    std::vector<OwnPosition> own(kOwn);
    for (int i = 0; i < kOwn; ++i) {
        own[i].account = AccountName(i);
        char symbol[16];
        std::snprintf(symbol, sizeof symbol, "SYM%03d", i % 997);
        CopyText(own[i].position.secsym, symbol);
        own[i].position.type = 2;
        own[i].position.initShares = 100;
    }
    return own;
}

void Show(PositionCheckGrid& grid, size_t rows, const std::function<QStringList(size_t)>& cells)
{
    std::vector<QStringList> texts;
    std::vector<int32_t> entries;
    texts.reserve(rows);
    for (size_t i = 0; i < rows; ++i) {
        texts.push_back(cells(i));
        entries.push_back(int32_t(i));
    }
    grid.SetRows(texts, entries);
    grid.repaint();
}

void CompareOurs(benchmark::State& state)
{
    PositionCheckGrid mismatch(positioncheck::ListKind::Mismatch, nullptr);
    mismatch.resize(800, 600);
    mismatch.show();
    const std::vector<OwnPosition> own = OwnList();
    for (auto _ : state) {
        PositionFileText text;
        text.Parse(FileText());
        PositionComparison comparison;
        comparison.Load(text.Lines(), ClearingLayout::Comma, {});
        comparison.Compare(own, false);
        const auto& rows = comparison.Mismatches();
        Show(mismatch, rows.size(), [&](size_t i) {
            return QStringList{QString::fromStdString(rows[i].file.account), QString::fromStdString(rows[i].file.symbol),
                               QString::number(rows[i].file.type), QString::number(rows[i].own),
                               QString::number(rows[i].file.quantity)};
        });
        if (rows.size() != kOwn / 1000)
            state.SkipWithError("unexpected mismatch count");
    }
    bench::SetUnits(state, kLines);
}

void LineSplitBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::string_view> lines;
        const std::string_view all = FileText();
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find('\n', start);
            if (end == std::string_view::npos)
                end = all.size();
            lines.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        benchmark::DoNotOptimize(lines.data());
    }
    bench::SetUnits(state, kLines);
}

void RowsOurs(benchmark::State& state)
{
    PositionCheckGrid grid(positioncheck::ListKind::OwnOnly, nullptr);
    grid.resize(800, 600);
    grid.show();
    const std::vector<OwnPosition> own = OwnList();
    for (auto _ : state)
        Show(grid, own.size(), [&](size_t i) {
            return QStringList{QString::fromStdString(own[i].account),
                               QString::fromLatin1(own[i].position.secsym), QString::number(own[i].position.type),
                               QString::number(own[i].position.initShares)};
        });
    bench::SetUnits(state, kOwn);
}

void StoreWalkBaseline(benchmark::State& state)
{
    static const bool filled = [] {
        for (const OwnPosition& own : OwnList()) {
            itemPosition position = own.position;
            position.accid = uint32_t(std::stoi(own.account.substr(1)) + 1);
            UpdatePosition(position, 0xFFFF);
        }
        return true;
    }();
    (void)filled;
    for (auto _ : state) {
        int64_t shares = 0;
        ForEachPosition([&](itemPosition& position) { shares += position.initShares; });
        benchmark::DoNotOptimize(shares);
    }
    bench::SetUnits(state, kOwn);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto configure = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); };
    bench::Compare({"poscheck/compare:1000000_lines", "file", "line", {}},
                   {"read, aggregate, compare with 100,000 own positions, load and show the lists", CompareOurs},
                   {{"a plain line split of the same file", LineSplitBaseline}}, configure);
    bench::Compare({"poscheck/rows:100000", "load", "row", {}},
                   {"100,000 result rows loaded into a list and shown", RowsOurs},
                   {{"walking a store of 100,000 positions", StoreWalkBaseline}}, configure);
    return bench::RunAll(argc, argv);
}
