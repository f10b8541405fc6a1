/*
 * Keeps one process-wide pointer to the shell in force. It starts at a static object that does
 * nothing, and setting null leads back there, so callers may use LogonShell() without a check.
 */
#include "net/ILogonShell.h"

namespace {

class NullLogonShell final : public ILogonShell
{
public:
    void AddLogonMessage(const std::string&) override {}
    void SetServerLineState(int) override {}
    void CloseLogonDialog() override {}
    void OnLogonFinish(const std::string&) override {}
    int QueryAgreement(uint8_t, uint32_t, uint32_t, int) override { return -1; }
    int CheckAgreement(uint8_t, uint32_t, uint32_t, int) override { return -1; }
};

NullLogonShell g_nullShell;
ILogonShell* g_shell = &g_nullShell;

} // namespace

ILogonShell& LogonShell()
{
    return *g_shell;
}

void SetLogonShell(ILogonShell* shell)
{
    g_shell = shell ? shell : &g_nullShell;
}
