#pragma once

#include "core/IUserNotify.h"

// The prompt service of the running program: a modal message box. Each message is also
// written to standard error as "[caption] text", so that one started from a terminal
// or a script (an updater's restart) leaves what it told.
class QtUserNotify final : public IUserNotify
{
public:
    PromptAnswer Prompt(const std::string& text, const std::string& caption, PromptButtons buttons) override;
};
