#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class IssueInfo;

// The top pane of the option chain window: the underlying's symbol box, the
// expiry-type filter, the option description the trading panel writes, and the
// painted level-1 line of the underlying.
class viewOptInfo : public QWidget
{
public:
    static constexpr int kSymbolBox = 1054;
    static constexpr int kExpiryTypes = 2069;
    static constexpr int kDescription = 1608;
    static constexpr int kOptionSymbol = 1607;
    static constexpr int kSymbolMax = 26;

    explicit viewOptInfo(QWidget* parent = nullptr);

    QComboBox* SymbolBox() const { return m_symbol; }
    QComboBox* ExpiryTypes() const { return m_types; }
    QLabel* Description() const { return m_description; }
    QLabel* OptionSymbol() const { return m_optionSymbol; }
    int ExpiryTypeIndex() const;
    // The trimmed box text (at most 26 characters), put at the top of the list when
    // the list lacks it.
    QString GetSymbolText();
    // Shows the symbol in the box with the whole text selected.
    void ShowSymbol(const QString& symbol);
    // The record the level-1 line shows (null: none).
    void SetRecord(const IssueInfo* record);
    // The level-1 line as painted, for tests and the grab.
    QString Level1Text() const;

    // A symbol chosen from the box's list; a change of the expiry type.
    std::function<void(const QString&)> onSymbolChosen;
    std::function<void()> onExpiryTypeChanged;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QComboBox* m_symbol;
    QComboBox* m_types;
    QLabel* m_description;
    QLabel* m_optionSymbol;
    const IssueInfo* m_record = nullptr;
};
