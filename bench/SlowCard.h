#pragma once
// A card folder served through slow_card_fs (built beside the benchmarks) for as long as the
// object lives: its reads go one at a time, each waiting the given time and then its bytes at
// the card's transfer rate (25 MB/s unless told), and the read requests served so far can be
// asked for. The card can be told to stop answering, to answer again, or to be pulled (every
// request fails). Needs /dev/fuse and fusermount3 (Debian fuse3).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>
#include <memory>

// The read requests a card has served so far.
struct SlowCardServed {
    qint64 reads = 0;
    qint64 bytes = 0;
    SlowCardServed operator-(const SlowCardServed& before) const { return {reads - before.reads, bytes - before.bytes}; }
};

// The counters of the card slow_card_fs serves at a mount point, read through a file kept open:
// reading an open file needs no look-up in the card's folder, which waits behind the card's own
// look-ups while the card does not answer.
class CSlowCardCounters {
public:
    explicit CSlowCardCounters(const QString& mountPoint) : m_file(mountPoint + "/.slowcard")
    {
        m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // False when the folder is not such a card.
    bool IsOpen() const { return m_file.isOpen(); }
    SlowCardServed Read() const
    {
        if (!m_file.isOpen() || !m_file.seek(0))
            return {};
        const auto m = QRegularExpression("reads (\\d+) bytes (\\d+)").match(QString::fromLatin1(m_file.read(256)));
        return m.hasMatch() ? SlowCardServed {m.captured(1).toLongLong(), m.captured(2).toLongLong()} : SlowCardServed {};
    }
    void Close() { m_file.close(); }

private:
    mutable QFile m_file;
};

class CSlowCard {
public:
    static constexpr double kMegabytesPerSecond = 25;
    using Served = SlowCardServed;

    // options: more of slow_card_fs's (--stop-mode folders, --writable...).
    CSlowCard(const QString& folder, int delayUs, double megabytesPerSecond = kMegabytesPerSecond,
              const QStringList& options = {})
    {
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(QCoreApplication::applicationDirPath() + "/slow_card_fs",
                       QStringList {"--delay-us", QString::number(delayUs), "--mb-per-s", QString::number(megabytesPerSecond)}
                           + options + QStringList {folder, m_mountPoint.path()});
        // Until then its state stays Starting, and a signal to stop or answer again would be lost.
        m_server.waitForStarted(5000);
        QElapsedTimer waited;
        waited.start();
        while (m_server.state() != QProcess::NotRunning && !QFile::exists(StatsPath()) && waited.elapsed() < 5000)
            QThread::msleep(20);
        m_counters = std::make_unique<CSlowCardCounters>(m_mountPoint.path());
        m_mounted = m_counters->IsOpen();
    }
    ~CSlowCard()
    {
        AnswerAgain(); // nothing left hanging on the card
        m_counters->Close();
        if (m_mounted)
            QProcess::execute("fusermount3", {"-u", "-z", m_mountPoint.path()});
        if (!m_server.waitForFinished(5000))
            m_server.kill();
    }
    CSlowCard(const CSlowCard&) = delete;
    CSlowCard& operator=(const CSlowCard&) = delete;

    // The mounted card; empty when it could not be mounted.
    QString Path() const { return m_mounted ? m_mountPoint.path() : QString(); }

    Served Requests() const { return m_counters->Read(); }

    // Every request hangs from now on, as on a card that has gone silent.
    void StopAnswering() { Signal(SIGUSR1); }
    // Every request fails from now on, hanging ones too, as when the card is pulled.
    void Pull() { Signal(SIGRTMIN); }
    // The card answers again, hanging requests first.
    void AnswerAgain() { Signal(SIGUSR2); }

private:
    QString StatsPath() const { return m_mountPoint.path() + "/.slowcard"; }
    void Signal(int signal)
    {
        if (m_server.state() == QProcess::Running)
            ::kill(pid_t(m_server.processId()), signal);
    }

    QTemporaryDir m_mountPoint;
    QProcess m_server;
    std::unique_ptr<CSlowCardCounters> m_counters;
    bool m_mounted = false;
};
