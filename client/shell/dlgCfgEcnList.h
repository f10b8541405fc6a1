#pragma once

#include <QDialog>

#include <map>
#include <memory>
#include <string>

class CtrlResizer;
class QLineEdit;

// The Focused Market Maker List: the ECN route names, separated by commas. Apply
// replaces the configuration's ECN map and keeps it in the settings (ECNCFG/LIST), so
// the list also holds for the next run; Enter does nothing.
class dlgCfgEcnList : public QDialog
{
public:
    static constexpr size_t kMaxNameLength = 10;

    explicit dlgCfgEcnList(QWidget* parent = nullptr);
    ~dlgCfgEcnList() override;

    void OnInitDialog();
    void OnApply();

    QLineEdit* namesEdit;

protected:
    void accept() override {}
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<CtrlResizer> m_resizer;
};

// The names of a comma list: blanks cut at both ends, each cut to 10 characters,
// empty pieces dropped; every value 0.
std::map<std::string, int> ParseEcnList(const std::string& text);
// ECNCFG/LIST into the map (nothing when the key is empty); 1 when something was read.
int LoadEcnListSetting(std::map<std::string, int>& names);
// The map into ECNCFG/LIST; 1 when saved.
int SaveEcnListSetting(const std::map<std::string, int>& names);
