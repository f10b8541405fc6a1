/*
 * Moves the quote window's settings between section QInfo and memory: the look as a value each
 * caller owns, the field positions as one table shared by the process. Loading goes through a
 * scratch table and ShownFields, so the shared table ends up numbered from 1 without gaps or
 * repeats. Saving replaces the shared table first and then edits the Field elements in place, so
 * callers must pass positions already in that form.
 */
#include "client/market/quoteinfo/QuoteInfoSettings.h"

#include "core/ActionLog.h"
#include "core/DBHelper.h"
#include "core/SettingNumber.h"
#include "core/Globalization.h"

#include <pugixml.hpp>

#include <algorithm>

namespace {

constexpr const char* kQuoteInfoSection = "QInfo";
constexpr const char* kField = "Field";

} // namespace

QuoteInfoLook QuoteInfoLook::Read()
{
    const DBHelper& db = DBHelper::GetInstance();
    QuoteInfoLook look;
    look.background = static_cast<COLORREF>(db.GetInt(kQuoteInfoSection, "ColBKGD"));
    look.item = static_cast<COLORREF>(db.GetInt(kQuoteInfoSection, "ColItem"));
    look.value = static_cast<COLORREF>(db.GetInt(kQuoteInfoSection, "ColVol"));
    look.up = static_cast<COLORREF>(db.GetInt(kQuoteInfoSection, "ColUp"));
    look.down = static_cast<COLORREF>(db.GetInt(kQuoteInfoSection, "ColDown"));
    look.text = static_cast<COLORREF>(db.GetInt(kQuoteInfoSection, "ColFont"));
    look.font = db.GetValue(kQuoteInfoSection, "Font").substr(0, kMaxFont);
    look.flag = db.GetInt(kQuoteInfoSection, "Flag");
    return look;
}

void QuoteInfoLook::Write() const
{
    DBHelper& db = DBHelper::GetInstance();
    db.SetInt(kQuoteInfoSection, "ColBKGD", static_cast<int>(background));
    db.SetInt(kQuoteInfoSection, "ColVol", static_cast<int>(value));
    db.SetInt(kQuoteInfoSection, "ColItem", static_cast<int>(item));
    db.SetInt(kQuoteInfoSection, "ColUp", static_cast<int>(up));
    db.SetInt(kQuoteInfoSection, "ColDown", static_cast<int>(down));
    db.SetInt(kQuoteInfoSection, "Flag", flag);
    db.SetValue(kQuoteInfoSection, "Font", font.substr(0, kMaxFont));
    db.SetInt(kQuoteInfoSection, "ColFont", static_cast<int>(text));
}

namespace quoteinfo {

// The static starts with all zeros, so no field counts as shown until a load or save has filled
// it.
Positions& FieldPositions()
{
    static Positions positions{};
    return positions;
}

void LoadFieldPositions()
{
    Positions read{};
    ActionLog& log = GetActionLog();
    for (pugi::xml_node element : DBHelper::GetInstance().FindSection(kQuoteInfoSection).children(kField)) {
        // Read whole: "1O" names no field 1.
        const int id = StoredWhole(element.attribute("id").value()).value_or(-1);
        const pugi::xml_attribute position = element.attribute("index");
        // An element without an index counts as position 0 and is left out silently, while text
        // that StoredWhole cannot read becomes -1 and is logged below.
        const int index = position.empty() ? 0 : StoredWhole(position.value()).value_or(-1);
        if (id < 0 || id >= kQuoteInfoFieldCount) {
            log.Write(0, "Quote info: a Field element names field %d, not 0-%d; skipped", id, kQuoteInfoFieldCount - 1);
            continue;
        }
        if (index == 0)
            continue;
        // Compares with the positions accepted so far, so of two fields claiming one position the
        // earlier element wins. Zero must be gone by now, since unset entries of read are 0 and
        // would look taken.
        const bool taken = std::find(read.begin(), read.end(), index) != read.end();
        if (index < 0 || index > kQuoteInfoFieldCount || taken) {
            log.Write(0, "Quote info: field %d has position %d, %s; not shown", id, index,
                      taken ? "taken by another field" : "outside 1-25");
            continue;
        }
        read[static_cast<size_t>(id)] = index;
    }
    // Close the gaps: the shown fields keep their order as 1 to n.
    Positions& table = FieldPositions();
    table.fill(0);
    // Positions 2, 5 and 9 become 1, 2 and 3; the log line below is written only when the
    // numbering changed.
    int32_t next = 0;
    for (QuoteInfoField field : ShownFields(read))
        table[static_cast<size_t>(field)] = ++next;
    if (table != read)
        log.Write(0, "Quote info: field positions with gaps; numbered 1 to %d again", next);
}

bool SaveFieldPositions(const Positions& positions)
{
    // The table changes before the file does, so the new positions hold for this run even when
    // Save fails or no Field element exists.
    FieldPositions() = positions;
    DBHelper& db = DBHelper::GetInstance();
    bool any = false;
    for (pugi::xml_node element : db.FindSection(kQuoteInfoSection).children(kField)) {
        const int id = StoredWhole(element.attribute("id").value()).value_or(-1);
        if (id < 0 || id >= kQuoteInfoFieldCount)
            continue;
        pugi::xml_attribute index = element.attribute("index");
        if (!index)
            index = element.append_attribute("index");
        index = positions[static_cast<size_t>(id)];
        any = true;
    }
    return any && db.Save();
}

std::vector<QuoteInfoField> ShownFields(const Positions& positions)
{
    std::vector<QuoteInfoField> shown;
    for (int id = 0; id < kQuoteInfoFieldCount; ++id)
        if (positions[static_cast<size_t>(id)] > 0)
            shown.push_back(static_cast<QuoteInfoField>(id));
    // Equal positions would keep field number order, because the list is built by rising id and
    // the sort is stable.
    std::stable_sort(shown.begin(), shown.end(), [&](QuoteInfoField a, QuoteInfoField b) {
        return positions[static_cast<size_t>(a)] < positions[static_cast<size_t>(b)];
    });
    return shown;
}

QString FieldName(QuoteInfoField field)
{
    const QuoteInfoFieldDef& def = kQuoteInfoFields[static_cast<size_t>(field)];
    const std::string text = def.key ? GetLangText(def.key) : std::string();
    if (text.empty())
        return QString::fromLatin1(def.name);
    // The percent sign is added to the language text only; the built-in name is returned as it
    // stands.
    return field == QuoteInfoField::PctChange ? QStringLiteral("% ") + QString::fromStdString(text)
                                              : QString::fromStdString(text);
}

} // namespace quoteinfo
