#pragma once

#include <QString>

// The sound service: wave files for the beepers and alerts, and tones for the alert
// engine's beeps. Every call returns at once; the sound plays on the event loop.
// The program sets the system player at start-up; until then, and in tests that set
// nothing, a silent player is in force, so no test ever opens an audio device.
class ISoundPlayer
{
public:
    virtual ~ISoundPlayer() = default;

    // Plays the wave file `path`. While a file sound is playing the call is dropped
    // (the sound that plays is never cut off). An empty path stops the playing sound.
    virtual void PlayFile(const QString& path) = 0;
    // Stops the file sound that is playing, if any.
    virtual void Stop() = 0;
    // Plays a tone of `frequencyHz` for `durationMs` milliseconds. Tones asked for
    // while one plays follow it in turn. Values out of range are ignored.
    virtual void PlayTone(int frequencyHz, int durationMs) = 0;
};

// Tone limits: the range of a PC speaker beep.
inline constexpr int kToneMinHz = 37;
inline constexpr int kToneMaxHz = 32767;
inline constexpr int kToneMaxMs = 10000;
bool IsPlayableTone(int frequencyHz, int durationMs);

// Why the file `path` cannot be played (not a plain file, a link another user may have
// put there, larger than a sound file can be), or empty when it can be or does not
// exist (a missing sound is simply not heard). The system player
// opens nothing else, so a pipe named as a sound never holds a sound that waits for it.
QString SoundFileProblem(const QString& path);

// The player in force.
ISoundPlayer& SoundPlayer();
// Makes `player` the one in force (the caller keeps ownership); null restores the silent player.
void SetSoundPlayer(ISoundPlayer* player);
