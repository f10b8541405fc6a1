#pragma once

// A virtual X display of the bench's own for a run on the xcb platform: Xvfb on a free
// display number with one screen, and openbox on it as the window manager. DISPLAY
// points at it while it lives; both programs end with it.
#include <string>
#include <sys/types.h>

namespace bench {

class XDisplay
{
public:
    XDisplay() = default;
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Starts both and waits until the window manager runs; false, with Error() saying
    // why, when either could not be started.
    bool Start(int width, int height);
    const std::string& Error() const { return m_error; }
    // ":N".
    const std::string& Name() const { return m_name; }

private:
    bool Fail(std::string error);
    void Stop(pid_t& pid);

    pid_t m_server = 0;
    pid_t m_windowManager = 0;
    std::string m_name;
    std::string m_error;
};

} // namespace bench
