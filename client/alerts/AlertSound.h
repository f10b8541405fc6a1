#pragma once

#include <string>

// The alert engine's sounds, through the sound service.
// Plays a wave file asynchronously without interrupting a sound still playing.
void PlayAlertSound(const std::string& path);
// Stops the sound being played.
void StopAlertSound();
// The alert beep: 1200 Hz for 200 ms, 600 Hz for 200 ms, 900 Hz for 100 ms, queued on
// the service's tone player (no thread of its own).
void BeepAlert();
