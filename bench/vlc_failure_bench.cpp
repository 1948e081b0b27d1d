// The newer family's player on a recording without sound and on a card that is pulled out:
//  - how its play time follows a recording without sound (the time it reports against
//    the wall clock, every 2 s, and where it stands once paused at the end);
//  - how long after the card is pulled (its FUSE server killed: every request then fails) the
//    player tells the failure, while it plays (ReadFailed) and right after it was asked to
//    open a recording (OpenFailed or ReadFailed), as after a burst of PageDowns; with and
//    without sound (without, the library reads up to 15 s ahead, and finds the card gone
//    only when it reads again);
//  - how long the UI thread's calls (Stop, Open and Play of the next recording, Close, the
//    player's end) take on a card that stops answering (its server stopped) while it plays.
//
//   vlc_failure_bench [--delay-us 500] [--rounds 3]
//
// Needs tavo_samplecard and slow_card_fs beside the benchmarks, /dev/fuse and fusermount3.

#include "PlaybackBenchSupport.h"

#include "playback/VideoPanel.h"
#include "playback/VlcEngine.h"
#include "player/VlcMediaPlayer.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

#include <cstdio>
#include <csignal>

namespace {

const QString kCard = "/tmp/tavo-bench-card-soundless-20s";
const QString kSoundCard = "/tmp/tavo-bench-card-sound-20s";
constexpr int kSeconds = 20;

QString Front(const QString& card, int pair)
{
    QStringList files = QDir(card + "/DCIM").entryList({"*_F.mp4"}, QDir::Files, QDir::Name);
    return pair < files.size() ? card + "/DCIM/" + files[pair] : QString();
}

void MeasureSoundlessTime(CVideoPanel* panel)
{
    CVlcMediaPlayer player(panel);
    if (!player.Open(Front(kCard, 0), true) || !player.Play()) {
        std::printf("soundless: cannot play %s\n", qPrintable(Front(kCard, 0)));
        return;
    }
    bool opened = false;
    QObject::connect(&player, &CMediaPlayer::Opened, [&] { opened = true; });
    QElapsedTimer wall;
    while (!opened)
        Spin(5);
    wall.start();
    std::printf("soundless %d s recording, from its first picture: wall s -> play time ms\n", kSeconds);
    for (int second = 2; second <= kSeconds + 2; second += 2) {
        while (wall.elapsed() < second * 1000)
            Spin(10);
        std::printf("  %2d s -> %6lld ms (%s)\n", second, (long long)player.Position(),
                    player.State() == MediaState::Paused ? "paused" : "playing");
    }
    std::printf("  length %lld ms\n", (long long)player.Duration());
}

// A card folder served by slow_card_fs until Pull kills its server.
class PullableCard {
public:
    PullableCard(const QString& folder, int delayUs)
    {
        m_server.start(QCoreApplication::applicationDirPath() + "/slow_card_fs",
                       {"--delay-us", QString::number(delayUs), folder, m_mount.path()});
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(m_mount.path() + "/.slowcard") && waited.elapsed() < 5000)
            QThread::msleep(20);
    }
    ~PullableCard()
    {
        Pull();
        QProcess::execute("fusermount3", {"-u", "-z", m_mount.path()});
    }
    QString Path() const { return m_mount.path(); }
    // The card stops answering: its requests wait until it is pulled.
    void Freeze()
    {
        if (m_server.state() != QProcess::NotRunning)
            ::kill(pid_t(m_server.processId()), SIGSTOP);
    }
    void Pull()
    {
        if (m_server.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_server.processId()), SIGCONT);
            ::kill(pid_t(m_server.processId()), SIGKILL);
            m_server.waitForFinished(5000);
        }
    }

private:
    QTemporaryDir m_mount;
    QProcess m_server;
};

// Pulls the card pullAfterMs after Play (or after the first picture when negative) and tells
// how long the player took to tell the failure, and which.
void MeasurePull(const QString& folder, CVideoPanel* panel, int delayUs, int pullAfterMs, const char* what)
{
    PullableCard card(folder, delayUs);
    CVlcMediaPlayer player(panel);
    QString told;
    QObject::connect(&player, &CMediaPlayer::OpenFailed, [&] { told = "OpenFailed"; });
    QObject::connect(&player, &CMediaPlayer::ReadFailed, [&] { told = "ReadFailed"; });
    QObject::connect(&player, &CMediaPlayer::Ended, [&] { told = "Ended"; });
    bool opened = false;
    QObject::connect(&player, &CMediaPlayer::Opened, [&] { opened = true; });
    // The first pair plays a moment, then PageDown opens the next one.
    player.Open(Front(card.Path(), 0), true);
    player.Play();
    Spin(300);
    player.Stop();
    player.Open(Front(card.Path(), 1), true);
    player.Play();
    QElapsedTimer since;
    since.start();
    if (pullAfterMs < 0) {
        while (!opened && since.elapsed() < 10000)
            Spin(2);
        Spin(-pullAfterMs);
    } else {
        Spin(pullAfterMs);
    }
    card.Pull();
    since.restart();
    while (told.isEmpty() && since.elapsed() < 30000)
        Spin(2);
    std::printf("  %-40s %-10s after %5lld ms\n", what, told.isEmpty() ? "nothing" : qPrintable(told),
                (long long)since.elapsed());
}

// The card stops answering while a recording plays: how long the UI thread's calls take.
void MeasureSilentCard(const QString& folder, CVideoPanel* panel, int delayUs)
{
    PullableCard card(folder, delayUs);
    const QString first = Front(card.Path(), 0), next = Front(card.Path(), 1); // listed while it answers
    auto player = std::make_unique<CVlcMediaPlayer>(panel);
    player->Open(first, true);
    player->Play();
    Spin(1500);
    card.Freeze();
    Spin(500);
    QElapsedTimer call;
    call.start();
    player->Stop();
    const qint64 stop = call.restart();
    player->Open(next, true);
    player->Play();
    const qint64 open = call.restart();
    Spin(500);
    call.restart();
    player->Close();
    const qint64 close = call.restart();
    player.reset();
    const qint64 destroy = call.elapsed();
    std::printf("  silent card: Stop %lld ms, Open+Play %lld ms, Close %lld ms, destroyed in %lld ms\n",
                (long long)stop, (long long)open, (long long)close, (long long)destroy);
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList args = CommandLine(argc, argv);
    int delayUs = 500, rounds = 3;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--delay-us")
            delayUs = args[++i].toInt();
        else if (args[i] == "--rounds")
            rounds = args[++i].toInt();
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CVlcEngine::SetExtraOptions({"--aout=dummy"});
    const QStringList options {"--family", "mp4", "--small", "--seconds", QString::number(kSeconds), "--count", "2"};
    if (!MakeSampleCard(kCard, QStringList(options) << "--no-sound") || !MakeSampleCard(kSoundCard, options)) {
        std::printf("cannot make the sample card\n");
        return 1;
    }
    CVideoPanel panel;
    panel.resize(640, 360);
    panel.show();
    MeasureSoundlessTime(&panel);
    for (const QString& folder : {kSoundCard, kCard}) {
        std::printf("card pulled (%d us a request), recordings %s sound:\n", delayUs,
                    folder == kCard ? "without" : "with");
        for (int round = 0; round < rounds; ++round) {
            MeasurePull(folder, &panel, delayUs, -1000, "1 s after the first picture");
            MeasurePull(folder, &panel, delayUs, 0, "right after Open and Play");
            MeasurePull(folder, &panel, delayUs, 30, "30 ms after Open and Play");
        }
        MeasureSilentCard(folder, &panel, delayUs);
    }
    return 0;
}
