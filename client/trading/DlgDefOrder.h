#pragma once

#include "core/DefOrderCfg.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>

class AccountCombo;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class RouteCfg;

// The default-order settings: the OTC and listed default orders side by side (share
// edit, account, route, sub-route, type, time in force, strategy), the "Use Global
// Default" box of a trading window's own defaults, OK and Cancel. Global mode edits the
// configuration object's defaults; otherwise a trading window's. The option record
// goes through unchanged. Nothing is validated.
class DlgDefOrder : public QDialog
{
public:
    explicit DlgDefOrder(QWidget* parent = nullptr);
    ~DlgDefOrder() override;

    // Set by a caller that edits the global defaults, before OnInitDialog.
    int globalMode = 0;

    void SetDefaults(const DefOrderCfg& listed, const DefOrderCfg& otc, const DefOrderCfg& option, int32_t flags);
    // After OK: the records and the flag word as the dialog left them.
    void GetDefaults(DefOrderCfg& listed, DefOrderCfg& otc, DefOrderCfg& option, int32_t& flags) const;

    // Fills the controls; the caller runs it before exec().
    void OnInitDialog();
    void OnOK();

    // One column of controls and the route table that fills it.
    struct Group
    {
        QGroupBox* box = nullptr;
        QLineEdit* shares = nullptr;
        QComboBox* account = nullptr;
        QComboBox* route = nullptr;
        QComboBox* subRoute = nullptr;
        QComboBox* type = nullptr;
        QComboBox* timeForce = nullptr;
        QComboBox* strategy = nullptr;
        std::unique_ptr<AccountCombo> accounts;
        RouteCfg* table = nullptr;
    };
    // 0: OTC (NASDAQ, bulletin board, pink sheets); 1: listed (AMEX, NYSE).
    Group& GetGroup(int index) { return m_groups[static_cast<size_t>(index)]; }

    QCheckBox* useGlobalBox;
    QPushButton* okButton;
    QPushButton* cancelButton;

    void done(int result) override;

private:
    struct Ids; // the control names of one group
    void SetupGroup(Group& group, const Ids& ids, const char* title);
    void ShowRecord(Group& group, const DefOrderCfg& record);
    void ReadRecord(const Group& group, DefOrderCfg& record) const;
    void OnAccountSelected(Group& group);
    void OnRouteSelected(Group& group);
    void OnSubRouteSelected(Group& group);
    void OnTypeSelected(Group& group);
    void ApplyLanguage();

    std::array<Group, 2> m_groups;
    DefOrderCfg m_listed;
    DefOrderCfg m_otc;
    DefOrderCfg m_option;
    int32_t m_flags = 0;
};
