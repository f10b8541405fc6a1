#pragma once

// Registers the frames of the shell's own screens (the message tool).
void RegisterShellScreens();
