#pragma once

#include "client/alerts/AlertEditing.h"
#include "client/alerts/AlertItem.h"
#include "client/alerts/AlertManager.h"
#include "client/alerts/AlertPopupWindows.h"
#include "client/alerts/dlgAlertItemEdit.h"
#include "client/alerts/dlgAlertPopup.h"
#include "client/alerts/dlgConditionEdit.h"
#include "client/alerts/frmAlertConfig.h"
#include "client/alerts/viewAlertConfig.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "tests/client/LogonFixture.h"
#include "tests/client/alerts/AlertTestSupport.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "ui/controls/TimeBox.h"
#include "ui/grid/CGridCtrlEx.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>

#include <deque>
#include <functional>
#include <memory>
#include <string>

// The program logged on as alice against the test servers, with the alert engine it
// makes at start-up over the given alerts: the engine's clock is scripted and the test
// runs its check passes; the modal editors run the test's scripts in place of exec().
class AlertWindows : public LogonFixture
{
protected:
    void SetUp() override
    {
        LogonFixture::SetUp();
        InstallAlertPopupWindows();
        SetAlertEngineFactory([this] {
            AlertManager::Options options;
            options.clock = clock.Clock();
            options.startTimer = false;
            return std::make_unique<AlertManager>(options);
        });
        AlertDialogRunner() = [this](QDialog& dialog) {
            if (auto* item = dynamic_cast<dlgAlertItemEdit*>(&dialog)) {
                ++itemEditorRuns;
                if (itemScript)
                    itemScript(*item);
            } else if (auto* condition = dynamic_cast<dlgConditionEdit*>(&dialog)) {
                if (!conditionScripts.empty()) {
                    auto script = std::move(conditionScripts.front());
                    conditionScripts.pop_front();
                    script(*condition);
                }
            }
            return dialog.result();
        };
    }

    void TearDown() override
    {
        AlertDialogRunner() = [](QDialog& dialog) { return dialog.exec(); };
        SetAlertEngineFactory([] { return std::make_unique<AlertManager>(); });
        LogonFixture::TearDown();
    }

    // Logs on with `alerts` (Alert elements) as the settings' "Alerts" section.
    void Start(const std::string& alerts)
    {
        clock.SetTime(10, 0, 0);
        StartAndLogOn("alice", "alice1", 0, {{"<Alerts />", "<Alerts>" + alerts + "</Alerts>"}});
        ASSERT_NE(GetAlertManager(), nullptr);
    }

    static AlertManager& Engine() { return *GetAlertManager(); }

    // Opens the alert list through its command.
    viewAlertConfig& OpenList()
    {
        theApp.OnCommand(32922);
        auto* list = dynamic_cast<frmAlertConfig*>(theApp.Screens()->Single(*FindScreenByClass("frmAlertConfig")));
        EXPECT_NE(list, nullptr);
        return *list->View();
    }

    void CloseList()
    {
        if (ScreenFrame* list = theApp.Screens()->Single(*FindScreenByClass("frmAlertConfig")))
            list->SubWindow()->close();
        QApplication::processEvents();
    }

    // A condition row as the user enters it: the field's position, the operator and
    // the value typed (or the time picked for TIME).
    void QueueCondition(int type, const QString& op, const QString& value, QTime time = {})
    {
        conditionScripts.push_back([=](dlgConditionEdit& editor) {
            editor.TypeBox()->setCurrentIndex(type);
            editor.OperatorBox()->setCurrentText(op);
            if (time.isValid())
                editor.TimePicker()->SetMoment(QDateTime(QDate(2000, 1, 1), time, Qt::UTC));
            else
                editor.ValueEdit()->setText(value);
            editor.accept();
        });
    }

    // The grid's texts of a row below the header.
    static std::vector<std::string> RowTexts(const CGridCtrl& grid, int row)
    {
        std::vector<std::string> texts;
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            texts.push_back(grid.GetItemText(row, col).toStdString());
        return texts;
    }

    std::string StoredChild(int id, const char* child) const
    {
        for (const pugi::xml_node alert : DBHelper::GetInstance().FindSection("Alerts").children("Alert"))
            if (std::string(alert.child_value("ID")) == std::to_string(id))
                return alert.child_value(child);
        return "(none)";
    }

    std::string SettingsFile() const { return dir.ReadFile("QelConfig.xml"); }

    ScriptedAlertClock clock;
    RecordingSoundPlayer sound;
    std::function<void(dlgAlertItemEdit&)> itemScript;
    std::deque<std::function<void(dlgConditionEdit&)>> conditionScripts;
    int itemEditorRuns = 0;
};
