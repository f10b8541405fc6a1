// The system player of a build with Qt Multimedia.
#include "platform/QtSoundPlayer.h"
#include "platform/SystemSoundPlayer.h"

std::unique_ptr<ISoundPlayer> MakeSystemSoundPlayer()
{
    return std::make_unique<QtSoundPlayer>();
}

bool SystemSoundPlays()
{
    return true;
}
