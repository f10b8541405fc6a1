/*
 * Builds a sine tone sample by sample, low byte first, at half of full scale and with a linear
 * ramp at both ends. Input that is zero or negative gives an empty array.
 */
#include "platform/ToneWave.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

QByteArray MakeTonePcm(int frequencyHz, int durationMs, int sampleRate)
{
    if (frequencyHz <= 0 || durationMs <= 0 || sampleRate <= 0)
        return {};
    // At 22050 Hz, 100 ms give 2205 samples, so 4410 bytes.
    const qint64 samples = qint64(sampleRate) * durationMs / 1000;
    // 22050 / 200 is 110 samples; a tone of fewer than 220 samples rises for half its length and
    // falls for the rest.
    const qint64 fade = std::min<qint64>(sampleRate / 200, samples / 2); // 5 ms
    QByteArray pcm(qsizetype(samples * 2), Qt::Uninitialized);
    const double step = 2.0 * std::numbers::pi * frequencyHz / sampleRate;
    constexpr double amplitude = 0.5 * 32767;
    for (qint64 i = 0; i < samples; ++i) {
        double gain = 1.0;
        if (fade > 0) {
            if (i < fade)
                gain = double(i) / fade;
            else if (samples - 1 - i < fade)
                gain = double(samples - 1 - i) / fade;
        }
        const auto value = static_cast<std::int16_t>(std::lround(amplitude * gain * std::sin(step * double(i))));
        pcm[qsizetype(2 * i)] = char(value & 0xFF);
        pcm[qsizetype(2 * i + 1)] = char((value >> 8) & 0xFF);
    }
    return pcm;
}
