#pragma once

// Registers the frame of every screen that has a view of its own with the screen
// registry; the program calls it once before the application starts.
void RegisterScreens();
