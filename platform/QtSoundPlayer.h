#pragma once

#include "platform/ISoundPlayer.h"

#include <QBuffer>
#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <deque>
#include <memory>

class QAudioSink;
class QSoundEffect;

// The system player over Qt Multimedia: wave files through QSoundEffect, tones as an
// in-memory PCM buffer through QAudioSink. Both play on the event loop (no thread per
// sound); the audio objects are made at the first sound, so an unused player never
// opens a device.
class QtSoundPlayer final : public QObject, public ISoundPlayer
{
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;

    void PlayFile(const QString& path) override;
    void Stop() override;
    void PlayTone(int frequencyHz, int durationMs) override;

    // A file sound is loading or playing.
    bool FileBusy() const;
    // The file of the last sound that was started (empty before the first).
    QUrl FileSource() const;
    // A tone is playing; tones waiting behind it.
    bool ToneBusy() const { return m_sink != nullptr; }
    int TonesWaiting() const { return int(m_tones.size()); }

private:
    void StartNextTone();
    void OnSinkState();

    std::deque<QByteArray> m_tones;
    QByteArray m_tonePcm;
    QBuffer m_toneBuffer;
    std::unique_ptr<QAudioSink> m_sink;
    std::unique_ptr<QSoundEffect> m_effect;
};
