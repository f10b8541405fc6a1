/*
 * Runs a private X server and a window manager as child processes whose lifetime is tied to one
 * object. Start launches the server, reads its display number from a pipe and exports DISPLAY
 * before it launches the window manager, which finds the server through that variable; it then
 * polls until the manager has announced itself. A step that fails goes through Fail, which stores
 * the message and stops what already runs. The two pids are the shared state: 0 means nothing to
 * stop, so Stop may be called again after Fail.
 */
#include "bench/XDisplay.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bench {

namespace {

// Starts `argv` with its output and errors thrown away; 0 when it could not be started.
pid_t Spawn(std::vector<std::string> argv)
{
    // The pointers refer into `argv`, which must stay unchanged until the spawn call returns; the
    // null entry ends the list.
    std::vector<char*> args;
    for (std::string& arg : argv)
        args.push_back(arg.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : 0;
}

// Whether a window manager has announced itself on the display DISPLAY names.
bool WindowManagerRuns()
{
    FILE* out = popen("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null", "r");
    if (!out)
        return false;
    char line[256] = {};
    const bool announced = std::fgets(line, sizeof line, out) && std::strstr(line, "window id");
    pclose(out);
    return announced;
}

} // namespace

XDisplay::~XDisplay()
{
    // The window manager goes first, while its display still exists.
    Stop(m_windowManager);
    Stop(m_server);
}

bool XDisplay::Fail(std::string error)
{
    m_error = std::move(error);
    Stop(m_windowManager);
    Stop(m_server);
    return false;
}

void XDisplay::Stop(pid_t& pid)
{
    // A pid of 0 must not reach kill, which would then signal the caller's whole process group.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = 0;
}

bool XDisplay::Start(int width, int height)
{
    // Xvfb picks a free display number and writes it to the pipe.
    int fds[2];
    if (pipe(fds) != 0)
        return Fail(std::string("pipe: ") + std::strerror(errno));
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    m_server = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                      std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"});
    // With this copy of the write end left open, read would not see end of file when Xvfb exits
    // without writing a number.
    close(fds[1]);
    std::string number;
    pollfd readable{fds[0], POLLIN, 0};
    while (m_server > 0 && poll(&readable, 1, 10000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (m_server <= 0)
        return Fail("Xvfb could not be started (is it installed?)");
    if (number.empty())
        return Fail("Xvfb did not say its display number within 10 s");
    m_name = ":" + number;
    setenv("DISPLAY", m_name.c_str(), 1);

    m_windowManager = Spawn({"openbox", "--sm-disable"});
    if (m_windowManager <= 0)
        return Fail("openbox could not be started (is it installed?)");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!WindowManagerRuns()) {
        if (std::chrono::steady_clock::now() > end)
            return Fail("openbox did not come up on " + m_name + " within 10 s");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

} // namespace bench
