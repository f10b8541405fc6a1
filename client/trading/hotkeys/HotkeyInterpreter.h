#pragma once

#include "client/trading/hotkeys/IHotkeyForm.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// Runs hot-key command lines (ROUTE=ARCA;SHARE=100;PRICE=BID+0.01;BUY) on an order
// form, token by token. Parameters fill the form's boxes as a user would; the order
// verbs press the form's order buttons once the whole line ran without a failing
// token, so the order reads the form as the line left it.
class HotkeyInterpreter
{
public:
    // A verb beyond the language's own (the cancel, close and panic verbs): it runs
    // when its token comes and answers whether the line goes on.
    using Verb = std::function<bool(IHotkeyForm& form, const std::string& value)>;

    // Runs a line on the form: 1 when every token ran (also for an empty line), 0 when
    // one failed; the tokens after a failing one do not run and no order verb of the
    // line is posted.
    int ExecuteCommand(IHotkeyForm& form, const std::string& line);
    // The same for a key's line; a line without a token gives 0.
    int ExecuteLine(IHotkeyForm& form, const std::string& line);
    // One token, upper-case name without blanks, on the form of the running line.
    int ExecuteToken(const std::string& name, const std::string& value);

    // The form a detached window binds: its order type becomes the remembered one.
    void RememberOrderType(const IHotkeyForm& form);

    // Adds or replaces a verb by its upper-case name; an empty verb removes it.
    static void SetVerb(const std::string& name, Verb verb);

private:
    int Run(IHotkeyForm& form, const std::string& line, int emptyResult);
    bool Fail(const std::string& token, const char* why = nullptr);
    bool ShareToken(const std::string& value);
    bool PriceToken(const std::string& name, const std::string& value);
    bool WriteMarketPrice(IHotkeyForm::Box box, int kind, double offset);
    // Writes a price into the box: 0 and below as an empty box. A price longer than an
    // order's price text stops the line instead (false).
    bool WritePrice(IHotkeyForm::Box box, double result);
    bool UpdatePrice(int kind, const std::string& text, const std::string& name);
    bool TrailingToken(const std::string& name, const std::string& value);
    bool RouteToken(const std::string& value);
    bool SelectRoute(const std::string& text);
    bool SelectEntry(IHotkeyForm::Box box, const std::string& value, bool equal);
    void WriteSigned(int shares);
    void AutoShares(bool buy);

    IHotkeyForm* m_form = nullptr;
    std::string m_token; // the running token as written, for the failure text
    std::vector<int> m_buttons;
    // Remembered for the stepping of UPDATEBID/UPDATEASK and the trailing steps.
    int m_rememberedType = 0;
    std::string m_rememberedSymbol;

    static std::map<std::string, Verb>& Verbs();
};
