/*
 * Holds the process-wide pointer to the sound player and the checks on tones and sound files. The
 * pointer starts at the silent player and a null sets it back there, so SoundPlayer() can
 * dereference it without a test.
 */
#include "platform/ISoundPlayer.h"

#include "platform/NullSoundPlayer.h"

#include "core/RegularFile.h"

#include <QFile>

#include <cstdio>

namespace {

// Far beyond any alert sound or beeper wave.
constexpr size_t kMaxSoundBytes = 32u << 20;

NullSoundPlayer g_nullPlayer;
ISoundPlayer* g_player = &g_nullPlayer;

} // namespace

bool IsPlayableTone(int frequencyHz, int durationMs)
{
    return frequencyHz >= kToneMinHz && frequencyHz <= kToneMaxHz && durationMs > 0 && durationMs <= kToneMaxMs;
}

QString SoundFileProblem(const QString& path)
{
    std::string error;
    std::FILE* file = OpenRegularFile(QFile::encodeName(path).toStdString(), kMaxSoundBytes, &error);
    if (file)
        std::fclose(file);
    // The error text decides, not the handle: no handle and no text still counts as no problem.
    if (error.empty())
        return {};
    return QStringLiteral("The sound file %1 cannot be played (%2).").arg(path, QString::fromStdString(error));
}

ISoundPlayer& SoundPlayer()
{
    return *g_player;
}

void SetSoundPlayer(ISoundPlayer* player)
{
    g_player = player ? player : &g_nullPlayer;
}
