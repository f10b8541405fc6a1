/*
 * Stands in for the screens in tests of the logon bookkeeping: each call appends a short text to a
 * list owned by the test, which can then compare the whole sequence. The constructor registers the
 * object through SetSessionScreens and the destructor sets null.
 */
#pragma once

#include "records/ISessionScreens.h"

#include <QIODevice>

#include <string>
#include <vector>

// Records what the logon bookkeeping tells the screens, in order; in force for its
// lifetime. The password dialog answers as scripted.
class RecordingSessionScreens final : public ISessionScreens
{
public:
    // The list is held by reference and must outlive this object.
    explicit RecordingSessionScreens(std::vector<std::string>& calls) : m_calls(calls) { SetSessionScreens(this); }
    // Sets null and not the previous screens, so two of these must not overlap in lifetime.
    ~RecordingSessionScreens() override { SetSessionScreens(nullptr); }

    void SessionDataResetting() override { m_calls.push_back("resetting"); }
    void ReloadDisplaySettings() override { m_calls.push_back("display settings"); }
    void RedrawTradeManager() override { m_calls.push_back("trade manager"); }
    void RefreshRiskControl() override { m_calls.push_back("risk control"); }
    void ClearSymbolExposure() override { m_calls.push_back("symbol exposure"); }
    void CloseLeverageAlerts() override { m_calls.push_back("leverage alerts"); }
    int ChangePassword() override
    {
        m_calls.push_back("change password");
        return passwordAnswer;
    }

    void AddMessage(const itemMail* mail) override { m_calls.push_back(mail ? "mail" : "mail list"); }

    void OpenScreenLayout(QIODevice& file) override
    {
        // The file is read to its end here, and its content is kept in layouts for the test to
        // compare.
        m_calls.push_back("open layout");
        layouts.push_back(file.readAll().toStdString());
    }
    void ScreenDownloadProgress(int percent) override { m_calls.push_back("progress " + std::to_string(percent)); }

    int passwordAnswer = 1;
    std::vector<std::string> layouts;

private:
    std::vector<std::string>& m_calls;
};
