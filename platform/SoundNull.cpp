// The system player of a build without Qt Multimedia: silent.
#include "platform/NullSoundPlayer.h"
#include "platform/SystemSoundPlayer.h"

std::unique_ptr<ISoundPlayer> MakeSystemSoundPlayer()
{
    return std::make_unique<NullSoundPlayer>();
}

bool SystemSoundPlays()
{
    return false;
}
