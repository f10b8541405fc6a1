/*
 * Lists the engine's alerts in a grid, one row each below the header, and runs the buttons that
 * add, edit and delete them. Each row keeps its alert's id as item data in the first column, and
 * edits and deletions go from row to id to engine, never by row number alone. FillRow writes a row
 * from the live alert, and AfterChange then passes changes on to the quote subscriptions.
 * OnInitialUpdate must run once after construction, because it sets up the columns and loads the
 * rows.
 */
#include "client/alerts/viewAlertConfig.h"

#include "client/alerts/AlertEditing.h"
#include "client/alerts/AlertItem.h"
#include "client/alerts/AlertManager.h"
#include "client/alerts/dlgAlertItemEdit.h"
#include "client/managers/trade/DialogButton.h"
#include "client/shell/LangUi.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridHeaderFont.h"
#include "ui/grid/GridLangText.h"

#include <QHBoxLayout>
#include <QStringList>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr COLORREF kAlertListFixedBack = 0xC3C3C3; // RGB 195, 195, 195
constexpr COLORREF kAlertListFixedText = 0x000000;
constexpr COLORREF kAlertListGridLines = 0x181818; // RGB 24, 24, 24

struct AlertListColumn
{
    const char* title;
    const char* langKey;
};

// OnInitialUpdate uses the grid's column number as the index here, so the order must match the
// column constants. A null key marks a column without a translated title.
constexpr AlertListColumn kAlertListColumns[] = {
    {"", nullptr}, {"Name", "name"}, {"Symb", "symbol"}, {"Stat", "status"},
    {"Triggered", "trigger"}, {"Condition", "condition"}, {"Action", "action"}};

// The English pair, or the language's pair when it has both texts.
QString PairWord(bool first, const char* english1, const char* english2, const char* key1, const char* key2)
{
    const std::string lang1 = GetLangText(key1);
    const std::string lang2 = GetLangText(key2);
    // Both texts are required so that one column never mixes languages: if only the word for "Yes"
    // is translated, the rows show "Yes" and "No" in English.
    if (!lang1.empty() && !lang2.empty())
        return QString::fromStdString(first ? lang1 : lang2);
    return QString::fromLatin1(first ? english1 : english2);
}

} // namespace

viewAlertConfig::viewAlertConfig(QWidget* parent) : QWidget(parent), m_grid(new CGridCtrlEx(this))
{
    setObjectName(QStringLiteral("viewAlertConfig"));
    m_grid->setObjectName(QStringLiteral("1831"));
    QPushButton* add = MakeDialogButton("1826", "Add", "add", this);
    QPushButton* edit = MakeDialogButton("1827", "Edit", "edit", this);
    QPushButton* remove = MakeDialogButton("1828", "Delete", "delete", this);
    QPushButton* turnOff = MakeDialogButton("1829", "Turn Off\nSound", "turn_off_sound", this);
    m_quit = MakeDialogButton("1830", "Quit", "quit", this);
    m_quit->hide();
    connect(add, &QPushButton::clicked, this, &viewAlertConfig::OnAdd);
    connect(edit, &QPushButton::clicked, this, &viewAlertConfig::OnEdit);
    connect(remove, &QPushButton::clicked, this, &viewAlertConfig::OnDelete);
    connect(turnOff, &QPushButton::clicked, this, &viewAlertConfig::OnTurnOffSound);
    // The grid reports all its events through one signal; only the double click is handled, and
    // EditRow sorts out clicks on the header.
    connect(m_grid, &CGridCtrl::notification, this, [this](int code, int row, int) {
        if (code == NM_DBLCLK)
            OnGridDblClick(row);
    });

    // The grid grows with the view; the buttons keep to its right edge.
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {add, edit, remove, turnOff, m_quit})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    if (AlertManager* engine = GetAlertManager()) {
        // When an alert gets a new id, its row must follow, or Edit and Delete would look for an
        // id that no longer exists. An id without a row gives -1 and is passed over.
        m_idListener = engine->idChanged.Add([this](int32_t from, int32_t to) {
            if (const int row = RowOfAlert(from); row > 0)
                m_grid->SetItemData(row, kIdColumn, to);
        });
    }
}

viewAlertConfig::~viewAlertConfig()
{
    // The listener captures this view, so it has to be taken off the engine before the view goes;
    // otherwise the next id change would call into a destroyed object.
    if (AlertManager* engine = GetAlertManager())
        engine->idChanged.Remove(m_idListener);
}

void viewAlertConfig::OnInitialUpdate()
{
    if (const std::string title = GetLangText("alert_config"); !title.empty())
        setWindowTitle(QString::fromStdString(title));
    m_grid->SetColumnCount(kColumns);
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    for (int col = 0; col < kColumns; ++col) {
        m_grid->SetItemText(0, col, QString::fromLatin1(kAlertListColumns[col].title));
        if (kAlertListColumns[col].langKey)
            SetGridLangText(m_grid, 0, col, kAlertListColumns[col].langKey);
    }
    SetGridHeaderFont(*m_grid, kName, kColumns - 1, true);
    m_grid->SetEditable(false);
    // Sorting moves rows about, which is why the id travels with the row as item data.
    m_grid->SetHeaderSort(true);
    m_grid->EnableTitleTips(false);
    m_grid->SetDoubleBuffering(true);
    m_grid->SetFixedBkColor(kAlertListFixedBack);
    m_grid->SetFixedTextColor(kAlertListFixedText);
    m_grid->SetGridLineColor(kAlertListGridLines);
    Fill();
}

void viewAlertConfig::Fill()
{
    // Cutting back to one row drops the old alerts and keeps the header, so Fill can be called
    // again without doubling the list. Without an engine only the header remains.
    m_grid->SetRowCount(1);
    if (AlertManager* engine = GetAlertManager())
        engine->ForEach([this](AlertItem& alert) { FillRow(m_grid->InsertRow(QString()), alert); });
    m_grid->AutoSizeColumns();
    m_grid->Refresh();
}

QString viewAlertConfig::ActionText(uint32_t flags)
{
    // The words come in this fixed order whichever flags are set: popup and sound give "MSG SND",
    // and no action flags give an empty text.
    QStringList words;
    if (flags & AlertItem::kPopup)
        words << QStringLiteral("MSG");
    if (flags & AlertItem::kSound)
        words << QStringLiteral("SND");
    if (flags & AlertItem::kBeep)
        words << QStringLiteral("SPK");
    if (flags & AlertItem::kOrderAction)
        words << QStringLiteral("ORD");
    return words.join(QLatin1Char(' '));
}

void viewAlertConfig::FillRow(int row, const AlertItem& alert)
{
    m_grid->SetItemText(row, kIdColumn, QString());
    // The id sits behind an empty cell; RowOfAlert, EditRow and OnDelete read it from there.
    m_grid->SetItemData(row, kIdColumn, alert.id);
    m_grid->SetItemText(row, kName, QString::fromStdString(alert.name));
    m_grid->SetItemText(row, kSymbol, QString::fromStdString(alert.symbol));
    m_grid->SetItemText(row, kStatus, PairWord(alert.IsEnabled(), "Enable", "Disable", "enable", "disable"));
    m_grid->SetItemText(row, kTriggered, PairWord(alert.IsTriggered(), "Yes", "No", "str_yes", "str_no"));
    m_grid->SetItemText(row, kCondition, QString::fromStdString(alert.DescribeConditions()));
    m_grid->SetItemText(row, kAction, ActionText(alert.flags));
}

int viewAlertConfig::RowOfAlert(int32_t id) const
{
    // Starts at 1 to skip the header, whose item data is not an alert id.
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        if (m_grid->GetItemData(row, kIdColumn) == id)
            return row;
    return -1;
}

void viewAlertConfig::AfterChange()
{
    // A new or changed alert reaches the quote subscriptions at once.
    if (AlertManager* engine = GetAlertManager())
        engine->UpdateSubscriptions();
}

void viewAlertConfig::OnAdd()
{
    AlertManager* engine = GetAlertManager();
    if (!engine)
        return;
    // The new alert stays outside the engine while it is edited, and the editor's find function
    // simply returns this draft. On Cancel the unique_ptr frees it, with no id taken and nothing
    // saved.
    auto fresh = std::make_unique<AlertItem>();
    AlertItem* draft = fresh.get();
    dlgAlertItemEdit editor(*draft, [draft] { return draft; }, this);
    if (AlertDialogRunner()(editor) != QDialog::Accepted)
        return;
    // The id is assigned before the engine takes ownership and before Save, so the alert is stored
    // under its final id. From the move on, only the returned reference is used.
    fresh->id = engine->NextId();
    AlertItem& added = engine->Add(std::move(fresh));
    added.Save();
    FillRow(m_grid->InsertRow(QString()), added);
    m_grid->AutoSizeColumns();
    m_grid->Refresh();
    AfterChange();
}

void viewAlertConfig::EditRow(int row)
{
    // Row 0 is the header, and a grid without a focused cell may report a negative row; neither
    // stands for an alert.
    if (row < 1 || row >= m_grid->GetRowCount())
        return;
    const int32_t id = m_grid->GetItemData(row, kIdColumn);
    if (!FindEngineAlert(id))
        return;
    const bool saved = EditAlert(id, this);
    // Reset and Turn Off Sound act at once, so the row shows the alert even after Cancel.
    if (const AlertItem* alert = FindEngineAlert(id)) {
        FillRow(row, *alert);
        m_grid->AutoSizeColumns();
        m_grid->Refresh();
    }
    if (saved)
        AfterChange();
}

void viewAlertConfig::OnEdit()
{
    EditRow(m_grid->GetFocusCell().row);
}

void viewAlertConfig::OnGridDblClick(int row)
{
    EditRow(row);
}

void viewAlertConfig::OnDelete()
{
    const int row = m_grid->GetFocusCell().row;
    if (row < 1 || row >= m_grid->GetRowCount()) {
        ShowMessage(GetLangTextDef("select_alert", "Please Select an Alert to delete!"));
        return;
    }
    // The id is read before the row is deleted, since it is stored in that row. The row goes even
    // when the engine has no such alert, but subscriptions are renewed only after a real removal.
    const int32_t id = m_grid->GetItemData(row, kIdColumn);
    if (AlertManager* engine = GetAlertManager(); engine && engine->Remove(id))
        AfterChange();
    m_grid->DeleteRow(row);
    m_grid->Refresh();
}

void viewAlertConfig::OnTurnOffSound()
{
    // Acts on the engine as a whole, whichever row has the focus.
    if (AlertManager* engine = GetAlertManager())
        engine->TurnOffAllSounds();
}
