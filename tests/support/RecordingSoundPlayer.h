#pragma once

#include "platform/ISoundPlayer.h"

#include <QString>

#include <vector>

// A sound player that records every call and plays nothing. It makes itself the
// player in force for its lifetime (tests that use it link varenta_platform).
class RecordingSoundPlayer final : public ISoundPlayer
{
public:
    enum class Kind { File, Stop, Tone };
    struct Call
    {
        Kind kind;
        QString file;        // Kind::File
        int frequencyHz = 0; // Kind::Tone
        int durationMs = 0;  // Kind::Tone
        bool operator==(const Call&) const = default;
    };

    RecordingSoundPlayer() { SetSoundPlayer(this); }
    ~RecordingSoundPlayer() override
    {
        if (&SoundPlayer() == this)
            SetSoundPlayer(nullptr);
    }
    RecordingSoundPlayer(const RecordingSoundPlayer&) = delete;
    RecordingSoundPlayer& operator=(const RecordingSoundPlayer&) = delete;

    // As the interface says: an empty path is a stop.
    void PlayFile(const QString& path) override
    {
        if (path.isEmpty())
            Stop();
        else
            m_calls.push_back({Kind::File, path});
    }
    void Stop() override { m_calls.push_back({Kind::Stop, {}}); }
    void PlayTone(int frequencyHz, int durationMs) override
    {
        m_calls.push_back({Kind::Tone, {}, frequencyHz, durationMs});
    }

    const std::vector<Call>& Calls() const { return m_calls; }
    // The files played, in order.
    std::vector<QString> Files() const
    {
        std::vector<QString> files;
        for (const Call& call : m_calls)
            if (call.kind == Kind::File)
                files.push_back(call.file);
        return files;
    }
    void Clear() { m_calls.clear(); }

private:
    std::vector<Call> m_calls;
};
