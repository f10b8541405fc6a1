#pragma once

#include <QByteArray>

// Signed 16-bit little-endian mono PCM of a sine tone, with short fades at both ends
// so the tone starts and stops without a click.
inline constexpr int kToneSampleRate = 22050;
QByteArray MakeTonePcm(int frequencyHz, int durationMs, int sampleRate = kToneSampleRate);
