#include "client/market/level2/Lv2Book.h"

#include "core/ClientConfig.h"
#include "core/text/strfuncs.h"
#include "records/IssueInfo.h"
#include "records/OptInfo.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr double kTierSlack = 0.00001;

// The ignore list in force: the codes before the first empty one, as whole ids.
struct IgnoreList
{
    std::array<uint32_t, 5> codes{};
    size_t count = 0;

    explicit IgnoreList(const BookSettings& s)
    {
        if (!s.ignore)
            return;
        for (const std::string& code : s.ignoredEcns) {
            if (code.empty())
                break;
            codes[count++] = Lv2Book::ParticipantCode(code);
        }
    }
    bool Holds(uint32_t id) const
    {
        for (size_t i = 0; i < count; ++i)
            if (codes[i] == id)
                return true;
        return false;
    }
};

bool IsEcn(uint32_t participantId)
{
    char code[4];
    std::memcpy(code, &participantId, sizeof code);
    return GetClientConfig().IsEcnRouteCode(code) != 0;
}

// Cell 0's colours: a monitor list whose text holds the label, else black on the row's.
void MonitorColours(const BookSettings& s, Lv2Row& row)
{
    row.labelText = Lv2Row::kBlack;
    row.labelBack = row.back;
    if (row.label.isEmpty())
        return;
    const std::string label = row.label.toStdString();
    if (s.monitor1List.find(label) != std::string::npos) {
        row.labelText = s.monitor1Text;
        row.labelBack = s.monitor1Back;
    } else if (s.monitor2List.find(label) != std::string::npos) {
        row.labelText = s.monitor2Text;
        row.labelBack = s.monitor2Back;
    }
}

QString Number(double value)
{
    return QString::fromStdString(FormatNumber(value));
}

void MarketMakerRow(const QuoteLstEntry& q, Lv2Row& row)
{
    row.entry = &q;
    row.label = Lv2Book::ParticipantText(q.participantId);
    const char type = q.Condition();
    row.type = type ? QString(QChar::fromLatin1(type)) : QString();
    row.image = Lv2Book::TypeImage(q.flags);
    row.price = Number(q.price);
    row.size = QString::number(q.size);
}

} // namespace

int Lv2Tiers::Next(double price)
{
    if (std::fabs(m_tierPrice - price) - kTierSlack > m_step) {
        if (m_tierPrice != 0.0)
            ++m_tier;
        if (m_tier == 8)
            m_tier = 6;
        m_tierPrice = price;
    }
    return m_tier;
}

int Lv2Book::TypeImage(uint32_t flags)
{
    if ((flags & 0xFF) == 'C')
        return 4;
    const bool b9 = flags & 0x200, b10 = flags & 0x400, b11 = flags & 0x800, b12 = flags & 0x1000;
    if (b9 && b10 && b11 && b12)
        return 0;
    if (b9 && b10 && !b11 && !b12)
        return 2;
    if (b9 && b11 && !b10)
        return 1;
    if (b9 && !b10 && !b11)
        return 3;
    if (b10 && b12 && !b9)
        return 5;
    if (b10 && !b9 && !b12)
        return 7;
    return 6;
}

QString Lv2Book::ParticipantText(uint32_t participantId)
{
    char code[4];
    std::memcpy(code, &participantId, sizeof code);
    return QString::fromLatin1(code, static_cast<qsizetype>(strnlen(code, sizeof code)));
}

uint32_t Lv2Book::ParticipantCode(const std::string& code)
{
    char bytes[4] = {};
    std::memcpy(bytes, code.data(), std::min<size_t>(code.size(), sizeof bytes));
    uint32_t id = 0;
    std::memcpy(&id, bytes, sizeof id);
    return id;
}

void Lv2Book::StockRows(const IssueInfo& record, Side side, const BookSettings& s, std::vector<Lv2Row>& rows)
{
    rows.clear();
    const bool bid = side == kBid;
    const int index = bid ? 0 : 1;
    const bool ecnOnly = (s.optionWord & 1) != 0;
    const IgnoreList ignored(s);
    auto isMain = [&](const QuoteLstEntry& q) {
        return q.Condition() != 'C' && (!ecnOnly || IsEcn(q.participantId)) && !ignored.Holds(q.participantId);
    };
    auto isClosed = [&](const QuoteLstEntry& q) { return q.Condition() == 'C' && (!ecnOnly || IsEcn(q.participantId)); };
    auto better = [bid](double a, double b) { return bid ? a > b : a < b; };

    const QuoteLstEntry* main = record.marketMakers[index].GetHead();
    const QuoteLstEntry* closed = main;
    const ISLDQuoteEntry* order = record.orderBook[index].GetHead();
    const ArcaQuoteEntry* level = record.levelBook[index].GetHead();
    int orderRows = 0;
    int levelRows = 0;
    Lv2Tiers tiers(s.colorBand);
    for (;;) {
        while (main && !isMain(*main))
            main = main->next;
        while (closed && !isClosed(*closed))
            closed = closed->next;
        if (orderRows >= s.isbNum)
            order = nullptr;
        if (levelRows >= s.acaNum)
            level = nullptr;

        Lv2Row& row = rows.emplace_back();
        double price = 0;
        if (main && (!order || better(main->price, order->price)) && (!level || better(main->price, level->Price()))) {
            row.source = Lv2Row::Source::MarketMaker;
            MarketMakerRow(*main, row);
            price = main->price;
            main = main->next;
        } else if (order && (!level || better(order->price, level->Price()))) {
            row.source = Lv2Row::Source::OrderBook;
            row.entry = order;
            row.label = QStringLiteral("ISB");
            row.price = Number(order->price);
            row.size = QString::number(order->size / 100);
            price = order->price;
            order = order->next;
            ++orderRows;
        } else if (level) {
            row.source = Lv2Row::Source::Level;
            row.entry = level;
            row.label = QStringLiteral("ACB");
            row.price = Number(level->Price());
            row.size = QString::number(level->size / 100);
            price = level->Price();
            level = level->next;
            ++levelRows;
        } else if (closed) {
            row.source = Lv2Row::Source::Closed;
            MarketMakerRow(*closed, row);
            closed = closed->next;
        } else {
            rows.pop_back();
            break;
        }
        if (row.source == Lv2Row::Source::Closed)
            row.back = Lv2Row::kClosedColour;
        else
            row.back = s.bandColours[static_cast<size_t>(tiers.Next(price))];
        MonitorColours(s, row);
        if (s.ecnSign && (row.source == Lv2Row::Source::MarketMaker || row.source == Lv2Row::Source::Closed) &&
            GetClientConfig().GetEcnMap().count(row.label.toStdString()))
            row.label += QLatin1Char('#');
    }
}

void Lv2Book::OptionRows(const OptInfo& record, Side side, const BookSettings& s, std::vector<Lv2Row>& rows)
{
    rows.clear();
    Lv2Tiers tiers(s.colorBand);
    // The option record keeps its asks first and its bids second.
    for (const OptExchQuote& quote : record.quotes[side == kBid ? 1 : 0]) {
        Lv2Row& row = rows.emplace_back();
        row.source = Lv2Row::Source::Option;
        row.entry = &quote;
        row.label = QString::fromStdString(ClientConfig::GetOptionExchangeName(quote.exchange));
        row.price = QString::asprintf("%g", quote.price);
        row.size = QString::number(quote.size);
        row.back = s.bandColours[static_cast<size_t>(tiers.Next(quote.price))];
        MonitorColours(s, row);
    }
}
