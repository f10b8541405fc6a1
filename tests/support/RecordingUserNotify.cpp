/*
 * Puts itself in force as the prompt service and answers each prompt at once, so a test never
 * waits for a user. Scripted answers leave the queue one per prompt.
 */
#include "tests/support/RecordingUserNotify.h"

RecordingUserNotify::RecordingUserNotify()
{
    SetUserNotify(this);
}

RecordingUserNotify::~RecordingUserNotify()
{
    SetUserNotify(nullptr);
}

PromptAnswer RecordingUserNotify::Prompt(const std::string& text, const std::string& caption, PromptButtons buttons)
{
    if (onPrompt)
        onPrompt();
    m_shown.push_back({text, caption, buttons});
    if (!m_answers.empty()) {
        // The answer is given as scripted, without a check that `buttons` offers it.
        const PromptAnswer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    return SafeAnswer(buttons);
}

std::vector<std::string> RecordingUserNotify::Texts() const
{
    std::vector<std::string> texts;
    for (const Shown& s : m_shown)
        texts.push_back(s.text);
    return texts;
}

std::vector<std::string> RecordingUserNotify::Headlines() const
{
    std::vector<std::string> lines;
    // Without a line break find gives npos, and substr then takes the whole text.
    for (const Shown& s : m_shown)
        lines.push_back(s.text.substr(0, s.text.find('\n')));
    return lines;
}
