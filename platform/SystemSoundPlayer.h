#pragma once

#include "platform/ISoundPlayer.h"

#include <memory>

// The player of this build: Qt Multimedia's when the build found it, else the silent one.
// It opens no audio device before the first sound.
std::unique_ptr<ISoundPlayer> MakeSystemSoundPlayer();
// True when this build plays sounds (built with Qt Multimedia).
bool SystemSoundPlays();
