#pragma once
// What the playback benchmarks share: the command line, sample cards, the CPU time the
// process has used, and waiting while the event loop keeps the players' pictures flowing.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <sys/resource.h>

// User plus system CPU seconds of this process so far.
inline double ProcessCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for ms milliseconds.
inline void Spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(2);
    }
}

// The program's arguments, before any application object exists to give them.
inline QStringList CommandLine(int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// Writes a sample card into folder with tavo_samplecard (built beside the benchmarks) and the
// given options, unless the folder holds one already. The card is written beside the folder
// and renamed into place, so a run cut short never leaves half a card to be taken as whole.
// False when the card cannot be made.
inline bool MakeSampleCard(const QString& folder, const QStringList& options)
{
    if (QFile::exists(folder + "/DCIM"))
        return true;
    const QString partial = folder + ".partial";
    QDir(partial).removeRecursively();
    QProcess maker;
    maker.start(QCoreApplication::applicationDirPath() + "/../tools/tavo_samplecard", QStringList(options) << partial);
    maker.waitForFinished(-1);
    return maker.exitStatus() == QProcess::NormalExit && maker.exitCode() == 0 && QDir().rename(partial, folder);
}

// The card of one-minute pairs, as a recorder writes them, that the pair-switch and card-request
// benchmarks share: made once and kept in /tmp for later runs.
constexpr int kOneMinuteCardPairs = 11;
inline QString OneMinuteCard(int pairs = kOneMinuteCardPairs)
{
    return QString("/tmp/tavo-bench-card-%1x60s").arg(pairs);
}
inline bool MakeOneMinuteCard(const QString& folder, int pairs = kOneMinuteCardPairs)
{
    return MakeSampleCard(folder, {"--count", QString::number(pairs), "--seconds", "60"});
}
