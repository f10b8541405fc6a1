/*
 * Checks the process-wide sound player and the tone generator without needing an audible device. A
 * RecordingSoundPlayer puts itself behind SoundPlayer() for its lifetime and lists the calls it
 * gets, while the tone tests decode the generated samples and measure length, loudness and pitch.
 */
#include "platform/ISoundPlayer.h"
#include "platform/SystemSoundPlayer.h"
#include "platform/ToneWave.h"
#include "tests/support/RecordingSoundPlayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

using Kind = RecordingSoundPlayer::Kind;

// Joins two bytes, low byte first, into a signed sample: 0x00 0xC0 gives 0xC000, which is -16384.
// Without the uint8_t casts a signed char of 0x80 or more would spread its sign bit over the high
// byte.
std::int16_t SampleAt(const QByteArray& pcm, qsizetype i)
{
    return std::int16_t(std::uint16_t(std::uint8_t(pcm[2 * i])) | std::uint16_t(std::uint8_t(pcm[2 * i + 1])) << 8);
}

} // namespace

TEST(SoundPlayerService, SilentUntilAPlayerIsSetAndAfterItGoes)
{
    ISoundPlayer* before = &SoundPlayer();
    {
        RecordingSoundPlayer fake;
        EXPECT_EQ(&SoundPlayer(), &fake);
        EXPECT_NE(before, &fake);
    }
    EXPECT_EQ(&SoundPlayer(), before);
    SoundPlayer().PlayFile("nowhere.wav"); // the silent player takes anything
    SoundPlayer().PlayTone(750, 100);
    SoundPlayer().Stop();
}

TEST(SoundPlayerService, FakeRecordsFilesStopsAndTonesInOrder)
{
    RecordingSoundPlayer fake;
    SoundPlayer().PlayFile("NYSE.wav");
    // An empty path counts as a request to stop, so it is expected as Kind::Stop and does not
    // appear in Files().
    SoundPlayer().PlayFile(QString());
    SoundPlayer().PlayTone(750, 200);
    SoundPlayer().Stop();
    const std::vector<RecordingSoundPlayer::Call> expected{
        {Kind::File, "NYSE.wav"}, {Kind::Stop, {}}, {Kind::Tone, {}, 750, 200}, {Kind::Stop, {}}};
    EXPECT_EQ(fake.Calls(), expected);
    EXPECT_EQ(fake.Files(), std::vector<QString>{"NYSE.wav"});
}

TEST(SoundPlayerService, PlayableTones)
{
    struct Case { int hz; int ms; bool playable; };
    const Case cases[] = {
        {750, 200, true}, {kToneMinHz, 1, true}, {kToneMaxHz, kToneMaxMs, true},
        {kToneMinHz - 1, 200, false}, {kToneMaxHz + 1, 200, false},
        {750, 0, false}, {750, -5, false}, {750, kToneMaxMs + 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPlayableTone(c.hz, c.ms), c.playable) << c.hz << " Hz, " << c.ms << " ms";
}

TEST(ToneWave, LengthFrequencyAndFades)
{
    struct Case { int hz; int ms; int rate; };
    const Case cases[] = {{750, 200, 22050}, {1000, 50, 8000}, {440, 1000, 22050}};
    for (const Case& c : cases) {
        const QByteArray pcm = MakeTonePcm(c.hz, c.ms, c.rate);
        // 750 Hz for 200 ms at 22050 gives 4410 samples, thus 8820 bytes.
        const qsizetype samples = qsizetype(c.rate) * c.ms / 1000;
        ASSERT_EQ(pcm.size(), 2 * samples) << c.hz;
        EXPECT_EQ(SampleAt(pcm, 0), 0) << "starts silent";
        EXPECT_LE(std::abs(SampleAt(pcm, samples - 1)), 1) << "ends silent";
        int peak = 0;
        int rises = 0; // upward zero crossings: one per period
        for (qsizetype i = 1; i < samples; ++i) {
            peak = std::max(peak, std::abs(int(SampleAt(pcm, i))));
            if (SampleAt(pcm, i - 1) < 0 && SampleAt(pcm, i) >= 0)
                ++rises;
        }
        EXPECT_NEAR(peak, 16384, 200) << "half of full scale";
        // 750 Hz over 200 ms has 150 periods; the tolerance of 2 allows for the partial periods at
        // both ends.
        EXPECT_NEAR(rises, c.hz * c.ms / 1000, 2) << c.hz << " Hz";
    }
}

TEST(ToneWave, NothingForANonsenseTone)
{
    EXPECT_TRUE(MakeTonePcm(0, 100).isEmpty());
    EXPECT_TRUE(MakeTonePcm(750, 0).isEmpty());
    EXPECT_TRUE(MakeTonePcm(750, 100, 0).isEmpty());
}

TEST(SoundPlayerService, SystemPlayerOfThisBuild)
{
    auto player = MakeSystemSoundPlayer();
    ASSERT_NE(player, nullptr);
    SetSoundPlayer(player.get());
    EXPECT_EQ(&SoundPlayer(), player.get());
    // Unset before the local player is destroyed, or SoundPlayer() would be left referring to a
    // dead object.
    SetSoundPlayer(nullptr);
    EXPECT_NE(&SoundPlayer(), player.get());
}
