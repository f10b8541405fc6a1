#pragma once

#include "platform/ISoundPlayer.h"

// The silent player: in force until the program sets the system player, and the
// system player itself where the program is built without Qt Multimedia.
class NullSoundPlayer final : public ISoundPlayer
{
public:
    void PlayFile(const QString&) override {}
    void Stop() override {}
    void PlayTone(int, int) override {}
};
