#pragma once

#include "core/IUserNotify.h"

// The prompt service of the running program: a modal message box.
class QtUserNotify final : public IUserNotify
{
public:
    PromptAnswer Prompt(const std::string& text, const std::string& caption, PromptButtons buttons) override;
};
