/*
 * Passes the alerts' wave files, stop requests and three-tone beep on to the shared sound player.
 */
#include "client/alerts/AlertSound.h"

#include "platform/ISoundPlayer.h"

namespace {

struct Tone
{
    int frequencyHz;
    int durationMs;
};

constexpr Tone kAlertBeep[] = {{1200, 200}, {600, 200}, {900, 100}};

} // namespace

void PlayAlertSound(const std::string& path)
{
    // An empty path means no sound and leaves the player alone.
    if (!path.empty())
        SoundPlayer().PlayFile(QString::fromStdString(path));
}

void StopAlertSound()
{
    SoundPlayer().Stop();
}

void BeepAlert()
{
    for (const Tone& tone : kAlertBeep)
        SoundPlayer().PlayTone(tone.frequencyHz, tone.durationMs);
}
