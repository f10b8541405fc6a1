#pragma once

// Registers the frames of the shell's own screens (the message tool, the quote-analysis plug-in's frame).
void RegisterShellScreens();
