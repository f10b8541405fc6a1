#pragma once

#include <string>

// The prompt service: every message the program shows the user goes through it.
// The shell sets a message-box implementation at start-up; tests set a recording
// one with scripted answers. Until then a null service answers on its own.

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry };

class IUserNotify
{
public:
    virtual ~IUserNotify() = default;
    virtual PromptAnswer Prompt(const std::string& text, const std::string& caption, PromptButtons buttons) = 0;
};

// The answer that changes nothing: Ok for an OK box, otherwise Cancel or No.
PromptAnswer SafeAnswer(PromptButtons buttons);

// The caption of the program's own messages.
inline constexpr const char* kProgramCaption = "Varenta";

// The service in force.
IUserNotify& UserNotify();
// Makes `service` the one in force (the caller keeps ownership); null restores the null service.
void SetUserNotify(IUserNotify* service);
// A message with the program's caption.
PromptAnswer ShowMessage(const std::string& text, PromptButtons buttons = PromptButtons::Ok);
