#pragma once

#include <functional>
#include <vector>

// The dialogs the default-size check opens, each as the program opens it: by its menu
// command, or made with what its caller gives it (the records of the demo firm) and run
// modally. `user` is the demo user who opens it.
struct DefaultSizeDialog
{
    const char* name;
    const char* user;
    std::function<void()> open;
};

// Made when asked, after the logon: the dialogs take the settings as they are then.
std::vector<DefaultSizeDialog> DefaultSizeDialogs();
