#include "platform/QtSoundPlayer.h"
#include "tests/support/TestWait.h"

#include <QAudioDevice>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A short mono 16-bit wave file of a tone.
bool WriteWave(const QString& path, int ms)
{
    const int rate = 22050;
    QByteArray pcm(rate * ms / 1000 * 2, '\0');
    for (qsizetype i = 0; i < pcm.size() / 2; ++i) {
        const qint16 v = (i / 15) % 2 ? 8000 : -8000;
        pcm[2 * i] = char(v & 0xFF);
        pcm[2 * i + 1] = char((v >> 8) & 0xFF);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + pcm.size());
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(pcm.size());
    out.writeRawData(pcm.constData(), int(pcm.size()));
    return out.status() == QDataStream::Ok;
}

bool HaveAudioOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

} // namespace

TEST(QtSoundPlayer, UnusedPlayerOpensNothing)
{
    QtSoundPlayer player;
    EXPECT_FALSE(player.FileBusy());
    EXPECT_TRUE(player.FileSource().isEmpty());
    EXPECT_FALSE(player.ToneBusy());
    player.Stop();
    player.PlayFile(QString());
    EXPECT_FALSE(player.FileBusy());
}

TEST(QtSoundPlayer, TonesOutOfRangeAreIgnoredAndWithoutADeviceDropped)
{
    QtSoundPlayer player;
    player.PlayTone(10, 100);
    player.PlayTone(750, 0);
    EXPECT_FALSE(player.ToneBusy());
    EXPECT_EQ(player.TonesWaiting(), 0);
    if (HaveAudioOutput())
        GTEST_SKIP() << "an audio output is present";
    player.PlayTone(750, 100);
    EXPECT_FALSE(player.ToneBusy());
    EXPECT_EQ(player.TonesWaiting(), 0);
}

TEST(QtSoundPlayer, WaveFilePlaysWithoutBlockingAndIsNotCutOff)
{
    if (!HaveAudioOutput())
        GTEST_SKIP() << "no audio output on this machine";
    QTemporaryDir dir;
    const QString first = dir.filePath("first.wav");
    const QString second = dir.filePath("second.wav");
    ASSERT_TRUE(WriteWave(first, 3000));
    ASSERT_TRUE(WriteWave(second, 100));

    QtSoundPlayer player;
    player.PlayFile(first); // returns at once; the sound loads and plays on the event loop
    EXPECT_TRUE(player.FileBusy());
    EXPECT_EQ(player.FileSource(), QUrl::fromLocalFile(first));
    player.PlayFile(second); // dropped: the first one plays on
    EXPECT_EQ(player.FileSource(), QUrl::fromLocalFile(first));
    player.PlayFile(QString()); // a call without a file stops it
    EXPECT_TRUE(QTest::qWaitFor([&] { return !player.FileBusy(); }, kTestWaitMs));
}

// A pipe (or a link to an endless device, or a folder) named as a sound would keep the
// effect loading for good, and every later sound would be dropped behind it: it is
// never handed to the effect, and the next wave file plays.
TEST(QtSoundPlayer, ASoundFileThatIsNoPlainFileNeverSilencesLaterSounds)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe.wav");
    const QString link = dir.filePath("zero.wav");
    const QString folder = dir.filePath("folder.wav");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(link).constData()), 0);
    ASSERT_TRUE(QDir().mkdir(folder));
    QtSoundPlayer player;
    for (const QString& path : {pipe, link, folder}) {
        EXPECT_EQ(SoundFileProblem(path), QStringLiteral("The sound file %1 cannot be played (not a plain file).").arg(path));
        player.PlayFile(path);
        EXPECT_FALSE(player.FileBusy());
        EXPECT_TRUE(player.FileSource().isEmpty());
    }
    EXPECT_TRUE(SoundFileProblem(dir.filePath("missing.wav")).isEmpty());
    if (!HaveAudioOutput())
        return;
    const QString wave = dir.filePath("wave.wav");
    ASSERT_TRUE(WriteWave(wave, 100));
    player.PlayFile(wave);
    EXPECT_EQ(player.FileSource(), QUrl::fromLocalFile(wave));
}
