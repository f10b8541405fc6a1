#include "platform/ISoundPlayer.h"

#include "platform/NullSoundPlayer.h"

namespace {

NullSoundPlayer g_nullPlayer;
ISoundPlayer* g_player = &g_nullPlayer;

} // namespace

bool IsPlayableTone(int frequencyHz, int durationMs)
{
    return frequencyHz >= kToneMinHz && frequencyHz <= kToneMaxHz && durationMs > 0 && durationMs <= kToneMaxMs;
}

ISoundPlayer& SoundPlayer()
{
    return *g_player;
}

void SetSoundPlayer(ISoundPlayer* player)
{
    g_player = player ? player : &g_nullPlayer;
}
