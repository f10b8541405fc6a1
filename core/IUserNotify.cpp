#include "core/IUserNotify.h"

#include <cstdio>

namespace {

// Used while no screen is there: the text goes to standard error, and a question
// gets the answer that changes nothing (Cancel or No).
class NullUserNotify final : public IUserNotify
{
public:
    PromptAnswer Prompt(const std::string& text, const std::string& caption, PromptButtons buttons) override
    {
        std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
        return SafeAnswer(buttons);
    }
};

NullUserNotify g_nullNotify;
IUserNotify* g_notify = &g_nullNotify;

} // namespace

PromptAnswer SafeAnswer(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok:
        return PromptAnswer::Ok;
    case PromptButtons::YesNo:
        return PromptAnswer::No;
    case PromptButtons::OkCancel:
    case PromptButtons::YesNoCancel:
    case PromptButtons::RetryCancel:
        return PromptAnswer::Cancel;
    }
    return PromptAnswer::Cancel;
}

IUserNotify& UserNotify()
{
    return *g_notify;
}

void SetUserNotify(IUserNotify* service)
{
    g_notify = service ? service : &g_nullNotify;
}

PromptAnswer ShowMessage(const std::string& text, PromptButtons buttons)
{
    return g_notify->Prompt(text, kProgramCaption, buttons);
}
