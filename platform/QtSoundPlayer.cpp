/*
 * Plays one file sound and one tone at a time, independently of each other. A file sound asked for
 * while another is busy is dropped, whereas tones queue in m_tones. A live m_sink marks a tone in
 * progress: PlayTone starts the queue only when there is none, and OnSinkState frees the finished
 * sink and starts the next tone.
 */
#include "platform/QtSoundPlayer.h"

#include "platform/ToneWave.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>

QtSoundPlayer::QtSoundPlayer() = default;

QtSoundPlayer::~QtSoundPlayer()
{
    // Empty the queue and disconnect before stopping, since stop() can report a state change that
    // would start the next tone in a half-destroyed player.
    m_tones.clear();
    if (m_sink) {
        m_sink->disconnect(this);
        m_sink->stop();
    }
}

bool QtSoundPlayer::FileBusy() const
{
    // Loading counts as busy because play() on a loading effect sounds once the file is ready; a
    // new source would replace it unheard.
    return m_effect && (m_effect->isPlaying() || m_effect->status() == QSoundEffect::Loading);
}

QUrl QtSoundPlayer::FileSource() const
{
    return m_effect ? m_effect->source() : QUrl();
}

void QtSoundPlayer::PlayFile(const QString& path)
{
    if (path.isEmpty()) {
        Stop();
        return;
    }
    if (FileBusy())
        return; // the sound that plays is never cut off
    // A file that would keep the effect loading for good (a pipe) would drop every later sound.
    if (const QString problem = SoundFileProblem(path); !problem.isEmpty()) {
        qWarning("%s", qPrintable(problem));
        return;
    }
    if (!m_effect)
        m_effect = std::make_unique<QSoundEffect>();
    m_effect->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    m_effect->play();
}

void QtSoundPlayer::Stop()
{
    if (m_effect)
        m_effect->stop();
}

void QtSoundPlayer::PlayTone(int frequencyHz, int durationMs)
{
    if (!IsPlayableTone(frequencyHz, durationMs))
        return;
    m_tones.push_back(MakeTonePcm(frequencyHz, durationMs));
    if (!m_sink)
        StartNextTone();
}

void QtSoundPlayer::StartNextTone()
{
    if (m_tones.empty())
        return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        m_tones.clear(); // nowhere to play
        return;
    }
    QAudioFormat format;
    format.setSampleRate(kToneSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        m_tones.clear();
        return;
    }
    // The buffer reads from m_tonePcm without copying it, so the bytes live in a member that stays
    // unchanged while the sink plays.
    m_tonePcm = std::move(m_tones.front());
    m_tones.pop_front();
    // QBuffer refuses a new array while it is open, hence the close first.
    m_toneBuffer.close();
    m_toneBuffer.setBuffer(&m_tonePcm);
    m_toneBuffer.open(QIODevice::ReadOnly);
    m_sink = std::make_unique<QAudioSink>(device, format);
    connect(m_sink.get(), &QAudioSink::stateChanged, this, &QtSoundPlayer::OnSinkState);
    m_sink->start(&m_toneBuffer);
}

void QtSoundPlayer::OnSinkState()
{
    if (!m_sink)
        return;
    const QAudio::State state = m_sink->state();
    if (state != QAudio::IdleState && state != QAudio::StoppedState)
        return;
    // After a device error the waiting tones are dropped rather than failing one after another.
    if (state == QAudio::StoppedState && m_sink->error() != QAudio::NoError)
        m_tones.clear();
    // The sink is done with the buffer: release it once control is back in the loop.
    QAudioSink* done = m_sink.release();
    // Disconnected first so that stop() does not re-enter this slot; deleted later because the
    // sink may still be emitting the signal that led here.
    done->disconnect(this);
    done->stop();
    done->deleteLater();
    StartNextTone();
}
