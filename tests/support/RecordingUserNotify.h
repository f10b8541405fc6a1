#pragma once

#include "core/IUserNotify.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

// A prompt service that records every message and answers from a script. It makes
// itself the service in force for its lifetime.
class RecordingUserNotify final : public IUserNotify
{
public:
    struct Shown
    {
        std::string text;
        std::string caption;
        PromptButtons buttons;
    };

    RecordingUserNotify();
    ~RecordingUserNotify() override;

    PromptAnswer Prompt(const std::string& text, const std::string& caption, PromptButtons buttons) override;

    // Answers given in order; once used up, Ok for an OK box and Cancel or No otherwise.
    void Script(std::initializer_list<PromptAnswer> answers) { m_answers.insert(m_answers.end(), answers); }
    const std::vector<Shown>& Messages() const { return m_shown; }
    std::vector<std::string> Texts() const;
    // The first line of each text: a box's own message without the reason that may follow.
    std::vector<std::string> Headlines() const;
    // Called at each message before it is recorded (what the program is doing then).
    std::function<void()> onPrompt;

    // Forgets what was shown so far.
    void Clear() { m_shown.clear(); }

private:
    std::deque<PromptAnswer> m_answers;
    std::vector<Shown> m_shown;
};
