#pragma once

#include "client/managers/risk/AutoRiskEngine.h"

// The automatic risk actions through the records and the two connections: requests only
// while the order connection is logged on, log lines at level 1, notices through the
// caller's function (a non-modal window of the risk view).
class RecordAutoRiskRequests : public IAutoRiskRequests
{
public:
    explicit RecordAutoRiskRequests(std::function<void(const std::string&)> notice) : m_notice(std::move(notice)) {}

    bool OrderLinkUp() override;
    bool SendRiskSetting(const RiskCtrlSetting& setting, uint32_t mask) override;
    void SendCancel(const itemOrder& order) override;
    void SendNew(itemOrder& order) override;
    void Subscribe(const std::string& symbol) override;
    void Log(const std::string& line) override;
    void Notice(const std::string& text) override;

private:
    std::function<void(const std::string&)> m_notice;
};
