/*
 * Builds the news settings dialog and stores what the user confirms. The constructor copies the
 * caller's colours and fonts into m_fields, binds the controls to that copy, and fills the group
 * editor and keyword box from the settings store. On OK, accept() takes the control values back,
 * writes the default group and the keywords to section NEWS and saves. Colours and fonts are not
 * written there: the caller fetches them with Result(), and the group with DefaultGroup(), once
 * the dialog has been accepted.
 */
#include "client/market/news/DlgNewsConfigure.h"

#include "client/market/MarketDialogControls.h"
#include "client/market/tickers/SymbolGroupEditor.h"
#include "core/DBHelper.h"
#include "ui/controls/CColorPickStatic.h"
#include "ui/controls/CFontPickStatic.h"
#include "ui/controls/MultiLineEdit.h"

#include <pugixml.hpp>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using dialogcontrols::Named;

namespace {

constexpr const char* kNews = "NEWS";
constexpr const char* kKeyword = "KEYWORD";
// NewsFilter reads its groups from a section of this same name; changing one without the other
// would cut the filter off from the groups edited here.
constexpr const char* kGroups = "NewsGroup";

} // namespace

const QString& DlgNewsConfigure::HelpText()
{
    // Built once and kept for the life of the program, so the returned reference stays valid.
    static const QString text = QString::fromUtf8(
        "How to use 'News' windows:\r\n"
        "\tSelect a News window and then type in the Security Symbol(s) "
        "that you want to see.\r\n"
        "\tExample 1: Type 'ALL' and hit 'Enter'to see all news.\r\n"
        "\tExample 2: Type 'DELL' and hit 'Enter' to see all news related to 'DELL'.\r\n"
        "\tExample 3: Type 'DELL,MSFT,GOOG' and hit 'Enter' to see news related to 'DELL,MSFT,GOOG'.\r\n"
        "\t\t*** NOTE: Use comma to separate symbols and NOT more than 10 symbols ***\r\n"
        "\r\nNews Filter by Symbol:\r\n"
        "This allows you to create a filtered group that only display news "
        "that contains the Symbols in a filtered group.\r\n"
        "\t1: From the 'News Filter by Symbol', simply type in a group name "
        "or select from the existing groups.\r\n"
        "\t2: In 'Symbol List' text area, type in a Security Symbol then "
        "hit 'Enter' to continue the next symbol.\r\n"
        "\t\t*NOTE: Please allow one symbol per line.\r\n"
        "\t3: Finally click 'Save' button to save the change.\r\n"
        "\r\nKeywords in Headline:\r\n"
        "This allows you to to highlight all the headlines that "
        "contain certain keywords.\r\n"
        "\tIn 'Keywords In Headline' text area, type in a keyword "
        "that when the keyword appears in any headlines,\r\n"
        "\tthe headlines will highlight with your customized color.\r\n"
        "\tNOTE: Please allow one word per line, and use singular.\r\n"
        "\tFor Example: 'Job' is better choice than 'Jobs'.");
    return text;
}

DlgNewsConfigure::DlgNewsConfigure(const Fields& fields, QWidget* parent)
    : DisplaySettingsDialog("DlgNewsConfigure", "News Configure", "news_config", parent), m_fields(fields),
      m_groups(new SymbolGroupEditor(kGroups, this)), m_keywords(Named(new MultiLineEdit(this), 1729))
{
    m_groups->Combo()->setObjectName(QStringLiteral("1723"));
    m_groups->Symbols()->setObjectName(QStringLiteral("1722"));
    // A combo box has a line edit only while it is editable, so the group editor must supply an
    // editable one.
    m_groups->Combo()->lineEdit()->setMaxLength(kMaxGroupName);
    m_groups->Load(QString::fromStdString(DBHelper::GetInstance().GetValue(kNews, "DEFAULT")));

    QString keywords;
    // A missing section gives a null node, which tests false, and the box stays empty. Otherwise
    // each keyword gets its own line; the line break after the last one leaves an empty line that
    // accept() skips.
    if (const pugi::xml_node news = DBHelper::GetInstance().FindSection(kNews))
        for (const pugi::xml_node keyword : news.children(kKeyword))
            keywords += QString::fromUtf8(keyword.text().get()) + QLatin1Char('\n');
    m_keywords->setPlainText(keywords);

    auto* headline = Group(1689, "Headline", "headline");
    auto* headlineGrid = new QGridLayout(headline);
    auto* body = Group(1691, "News Body", "news_body");
    auto* bodyGrid = new QGridLayout(body);
    const struct
    {
        QGridLayout* grid;
        int labelId;
        const char* text;
        const char* key;
        int id;
        // A reference into m_fields, not into the constructor's parameter, so each swatch is bound
        // to the value that Result() hands out.
        COLORREF& field;
    } swatches[] = {{headlineGrid, 1159, "Background", "background", 1467, m_fields.background},
                    {headlineGrid, 1158, "Read News", "read_news", 1466, m_fields.readText},
                    {headlineGrid, 1157, "New  News", "new_news", 1465, m_fields.newText},
                    {headlineGrid, 1160, "Keywords", "keyword", 1471, m_fields.keywordText},
                    {bodyGrid, 1694, "Text Color", "text_color", 1468, m_fields.storyText},
                    {bodyGrid, 1692, "Background", "background", 1469, m_fields.storyBackground}};
    for (const auto& s : swatches) {
        // An empty QGridLayout already reports one row, so the first swatch goes to row 1 and each
        // later one below it: headline rows 1 to 4, body rows 1 and 2.
        const int row = s.grid->rowCount();
        s.grid->addWidget(Label(s.labelId, s.text, s.key), row, 0);
        s.grid->addWidget(BindSwatch(s.id, s.field), row, 1);
    }
    // The font follows the last swatch, in row 5 here and row 3 in the body group; a swatch added
    // to the table moves it down by itself.
    int row = headlineGrid->rowCount();
    headlineGrid->addWidget(Label(1690, "Font", "font"), row, 0);
    headlineGrid->addWidget(BindFont(1245, "ABC", m_fields.gridFont), row, 1);
    row = bodyGrid->rowCount();
    bodyGrid->addWidget(Label(1693, "Font", "font"), row, 0);
    bodyGrid->addWidget(BindFont(1470, "ABC", m_fields.newsFont), row, 1);

    auto* filter = Group(1726, "News Filter by Symbol", "news_filter");
    auto* filterLayout = new QVBoxLayout(filter);
    filterLayout->addWidget(m_groups);
    // Index 0 puts the label above the group editor, although that was added first.
    filterLayout->insertWidget(0, Label(1727, "Symbol List", "news_sym"));

    auto* help = Named(new MultiLineEdit(this), 1006);
    help->setReadOnly(true);
    // replace() changes the string it is called on, so it works on a copy and leaves the shared
    // help text with its "\r\n" endings.
    help->setPlainText(QString(HelpText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    auto* grid = new QGridLayout(this);
    grid->addWidget(headline, 0, 0);
    grid->addWidget(body, 1, 0);
    // The filter and the keywords each span both rows of the colour groups; the help text and the
    // buttons run across all three columns below.
    grid->addWidget(filter, 0, 1, 2, 1);
    auto* keywordBox = new QVBoxLayout;
    keywordBox->addWidget(Label(1858, "Keywords In Headline", "headline_keyword"));
    keywordBox->addWidget(m_keywords);
    grid->addLayout(keywordBox, 0, 2, 2, 1);
    grid->addWidget(help, 2, 0, 1, 3);
    grid->addLayout(OkCancelRow(), 3, 0, 1, 3);
}

void DlgNewsConfigure::accept()
{
    DBHelper& db = DBHelper::GetInstance();
    // The old keywords go first, since the loop below only appends; without this each OK would add
    // the whole list again.
    db.RemoveKeys(kNews, kKeyword);
    TakeBack();
    m_defaultGroup = m_groups->Text();
    db.SetValue(kNews, "DEFAULT", m_defaultGroup.toStdString());
    // The node is a handle, not a copy, so children appended through it land in the section itself
    // and must be in place before Save().
    if (pugi::xml_node news = db.FindSection(kNews)) {
        for (const QString& line : m_keywords->toPlainText().split(QLatin1Char('\n'))) {
            // The cut counts QString characters, not UTF-8 bytes. Only lines of zero length are
            // dropped: "Job", an empty line and "Merger" give two KEYWORD nodes.
            const QString keyword = line.left(kMaxKeyword);
            if (!keyword.isEmpty())
                news.append_child(kKeyword).text() = keyword.toUtf8().constData();
        }
    }
    db.Save();
    QDialog::accept();
}
