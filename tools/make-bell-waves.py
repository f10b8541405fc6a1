#!/usr/bin/env python3
"""Writes the alert sounds res/DefAlert.wav and res/NYSE.wav: bell strikes, each a tone
with its octave that dies away, as 16-bit mono samples at 22050 Hz.
    python3 tools/make-bell-waves.py [folder]   (default: res)"""
import math
import struct
import sys
import wave

RATE = 22050


def bell(seconds, strikes, decay):
    """`strikes`: (start in seconds, pitch in Hz); `decay`: seconds to fall to 1/e."""
    samples = [0.0] * int(seconds * RATE)
    for start, pitch in strikes:
        for i in range(int(start * RATE), len(samples)):
            t = i / RATE - start
            attack = min(1.0, t / 0.002)
            tone = math.sin(2 * math.pi * pitch * t) + 0.3 * math.sin(4 * math.pi * pitch * t)
            samples[i] += 8000 * attack * math.exp(-t / decay) * tone
    return b"".join(struct.pack("<h", max(-32768, min(32767, round(s)))) for s in samples)


def write(path, frames):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


folder = sys.argv[1] if len(sys.argv) > 1 else "res"
write(folder + "/DefAlert.wav", bell(0.4, [(0.0, 1320), (0.15, 1045)], 0.05))
write(folder + "/NYSE.wav", bell(0.76, [(0.0, 880), (0.19, 660), (0.43, 880)], 0.08))
