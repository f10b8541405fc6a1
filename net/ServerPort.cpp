/*
 * Parsing and the wording of a refusal share one check and one pair of bounds, so both judge a
 * port text alike.
 */
#include "net/ServerPort.h"

#include "core/ActionLog.h"
#include "core/DeferredMessage.h"
#include "core/text/FileLineProblems.h"

#include <set>

std::optional<int> ServerPortOf(std::string_view text)
{
    int64_t port = 0;
    if (!WholeFieldProblem(text, kMinServerPort, kMaxServerPort, port).empty())
        return std::nullopt;
    return static_cast<int>(port);
}

std::string ServerPortRefusal(std::string_view setting, std::string_view port, std::string_view text)
{
    int64_t value = 0;
    std::string why = WholeFieldProblem(text, kMinServerPort, kMaxServerPort, value);
    // The other reasons follow the port's name as they stand; this one needs a verb.
    if (why == "empty")
        why = "is empty";
    return std::string(setting) + " in QelConfig.xml: " + std::string(port) + " " + why + ".";
}

void TellServerPortRefusal(const std::string& text)
{
    GetActionLog().Write(0, "%s", text.c_str());
    // Kept until the program ends: a text gets one box per run, while a changed port makes a new
    // text and so a new box.
    static std::set<std::string> told;
    if (told.insert(text).second)
        ShowMessageLater(text);
}
