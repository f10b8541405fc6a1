/*
 * Edits the named symbol groups of one settings section through an editable combo and a text box.
 * Load or a pick in the combo leads to Select, which remembers the entry's index and shows its
 * symbols. Save uses that index to tell a rename or removal from a new group, writes the change,
 * then refills the combo from the settings. Entry 0 is the blank one, so groups start at index 1,
 * and -1 makes Save do nothing.
 */
#include "client/market/tickers/SymbolGroupEditor.h"

#include "client/market/tickers/SymbolGroups.h"
#include "core/DBHelper.h"
#include "core/Globalization.h"
#include "ui/controls/MultiLineEdit.h"

#include <pugixml.hpp>

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>

namespace {

// Matches the name in exact case and returns the first hit, or a null node that tests as false.
pugi::xml_node FindGroup(const std::string& section, const QString& name)
{
    const std::string wanted = name.toStdString();
    for (pugi::xml_node group : DBHelper::GetInstance().FindSection(section).children("Group"))
        if (wanted == group.attribute("name").value())
            return group;
    return {};
}

// A group of that name, in any case (as the list box finds its entries).
bool HasGroupNamed(const std::string& section, const QString& name)
{
    for (const std::string& group : symbolgroups::Names(section))
        if (QString::fromStdString(group).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

SymbolGroupEditor::SymbolGroupEditor(std::string section, QWidget* parent)
    : QWidget(parent), m_section(std::move(section)), m_combo(new QComboBox(this)), m_symbols(new MultiLineEdit(this)),
      m_save(new QPushButton(QString::fromStdString(GetLangTextDef("save", "Save")), this))
{
    m_combo->setObjectName(QStringLiteral("1324"));
    m_combo->setEditable(true);
    m_symbols->setObjectName(QStringLiteral("1325"));
    m_symbols->SetUpperCase(true);
    m_save->setObjectName(QStringLiteral("1178"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_combo, 0, 0);
    layout->addWidget(m_save, 0, 1);
    layout->addWidget(m_symbols, 1, 0, 1, 2);
    // `activated` comes from the user's choice only, so the setCurrentIndex calls in Select and
    // Load don't lead back here.
    connect(m_combo, &QComboBox::activated, this, [this](int index) { Select(index); });
    connect(m_save, &QPushButton::clicked, this, [this] { Save(); });
}

void SymbolGroupEditor::Fill()
{
    m_combo->clear();
    // The blank entry must go in first, since Save reads index 0 as "new group" and 1 upwards as
    // an existing one.
    m_combo->addItem(QString());
    for (const std::string& name : symbolgroups::Names(m_section))
        m_combo->addItem(QString::fromStdString(name));
}

void SymbolGroupEditor::Load(const QString& current)
{
    Fill();
    // If `current` isn't listed this stays -1, and Save does nothing until the user picks an
    // entry.
    m_selected = -1;
    // An empty name is the blank entry's.
    const int index = m_combo->findText(current, Qt::MatchFixedString);
    if (index >= 0)
        Select(index);
    else
        m_combo->setCurrentIndex(0);
}

QString SymbolGroupEditor::Text() const
{
    return m_combo->currentText();
}

void SymbolGroupEditor::Select(int index)
{
    // The combo's text can be typed over, so the index is kept apart from it: Save needs it to
    // find the group's old name.
    m_selected = index;
    m_combo->setCurrentIndex(index);
    QString text;
    // With no such group the text stays empty, which clears the box.
    if (const auto symbols = symbolgroups::Symbols(m_section, m_combo->itemText(index).toStdString()))
        for (const std::string& symbol : *symbols)
            text += QString::fromStdString(symbol) + QLatin1Char('\n');
    m_symbols->setPlainText(text);
}

// The remembered index and the typed name choose the action. With index 1 or more, a typed name
// renames the group and an empty one removes it. With index 0, a typed name adds a group unless it
// is already taken in some case. In each case with a typed name, the symbols are then stored in
// the group of exactly that name.
void SymbolGroupEditor::Save()
{
    if (m_selected < 0)
        return;
    const QString typed = m_combo->currentText().trimmed();
    // The old name has to be read before Fill rebuilds the combo's entries.
    const QString old = m_selected >= 1 ? m_combo->itemText(m_selected) : QString();
    // One save under the file's lock, on the groups of the file as it now is (with those
    // another program saved since): a new group's name is checked against them too.
    DBHelper& db = DBHelper::GetInstance();
    db.SaveChange([&] {
        pugi::xml_node section = db.FindSection(m_section);
        if (!section)
            return false;
        bool changed = m_selected >= 1;
        if (m_selected >= 1) {
            if (pugi::xml_node group = FindGroup(m_section, old)) {
                if (typed.isEmpty())
                    section.remove_child(group);
                else
                    group.attribute("name").set_value(typed.toUtf8().constData());
            }
        } else if (!typed.isEmpty() && !HasGroupNamed(m_section, typed)) {
            // Only the named element is made here; the block below finds it again by name and
            // fills it.
            section.append_child("Group").append_attribute("name") = typed.toUtf8().constData();
            changed = true;
        }
        if (!typed.isEmpty()) {
            if (pugi::xml_node group = FindGroup(m_section, typed)) {
                group.remove_children();
                // A line is cut to 20 characters and trimmed, and a symbol still longer than
                // kMaxSymbol is dropped, not shortened: 11 letters store nothing.
                for (const QString& line : m_symbols->toPlainText().split(QLatin1Char('\n'))) {
                    const QString symbol = line.left(20).trimmed();
                    if (!symbol.isEmpty() && symbol.size() <= kMaxSymbol)
                        group.append_child("Symbol").text() = symbol.toUtf8().constData();
                }
                changed = true;
            }
        }
        // False when index 0 was selected and the name is empty or differs only in case from a
        // listed one: typing "tech" beside "Tech" changes nothing.
        return changed;
    });
    Fill();
    // The search ignores case, so after a refused "tech" the existing "Tech" is selected and its
    // stored symbols replace the typed ones.
    const int index = typed.isEmpty() ? -1 : m_combo->findText(typed, Qt::MatchFixedString);
    if (index >= 1) {
        Select(index);
    } else {
        m_combo->setCurrentIndex(0);
        m_symbols->clear();
        // 0, not -1, so that a name typed next can be saved as a new group.
        m_selected = 0;
    }
}
