#pragma once

#include <functional>
#include <string>

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// A program folder shared by a desk: owned by a group every user of it is in, with the
// set-group-id bit (2775), used under umask 002. The tests run as root and play a
// second user of the folder with made-up ids.
namespace shared_folder {

inline constexpr gid_t kGroup = 4200;  // the desk's group, owner of the folder
inline constexpr uid_t kOtherUser = 4202;
inline constexpr gid_t kOtherUsersGroup = 4202; // the other user's own primary group

// Only root can play another user.
inline bool CanPlayAnotherUser() { return ::geteuid() == 0; }

// Makes `directory` the desk's folder: group kGroup, 2775.
inline bool Share(const std::string& directory)
{
    return ::chown(directory.c_str(), static_cast<uid_t>(-1), kGroup) == 0 && ::chmod(directory.c_str(), 02775) == 0;
}

// Runs `body` in a child process as the other user of the folder (uid kOtherUser,
// primary group kOtherUsersGroup, member of kGroup, umask 002) and gives its exit code;
// -1 when the child could not become that user or did not end normally.
inline int RunAsOtherUser(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const gid_t groups[] = {kGroup};
        if (::setgroups(1, groups) != 0 || ::setgid(kOtherUsersGroup) != 0 || ::setuid(kOtherUser) != 0)
            ::_exit(255);
        ::umask(002);
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

// Sets the umask for the lifetime of the object.
class Umask
{
public:
    explicit Umask(mode_t mask) : m_before(::umask(mask)) {}
    ~Umask() { ::umask(m_before); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t m_before;
};

} // namespace shared_folder
