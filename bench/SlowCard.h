#pragma once
// A card folder served through slow_card_fs (built beside the benchmarks) for as long as the
// object lives: every read request waits the given time, one request at a time, and the read
// requests served so far can be asked for. Needs /dev/fuse and fusermount3 (Debian fuse3).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

class CSlowCard {
public:
    struct Served {
        qint64 reads = 0;
        qint64 bytes = 0;
        Served operator-(const Served& before) const { return {reads - before.reads, bytes - before.bytes}; }
    };

    CSlowCard(const QString& folder, int delayUs)
    {
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(QCoreApplication::applicationDirPath() + "/slow_card_fs",
                       {"--delay-us", QString::number(delayUs), folder, m_mountPoint.path()});
        QElapsedTimer waited;
        waited.start();
        while (m_server.state() != QProcess::NotRunning && !QFile::exists(StatsPath()) && waited.elapsed() < 5000)
            QThread::msleep(20);
        m_mounted = QFile::exists(StatsPath());
    }
    ~CSlowCard()
    {
        if (m_mounted)
            QProcess::execute("fusermount3", {"-u", m_mountPoint.path()});
        if (!m_server.waitForFinished(5000))
            m_server.kill();
    }
    CSlowCard(const CSlowCard&) = delete;
    CSlowCard& operator=(const CSlowCard&) = delete;

    // The mounted card; empty when it could not be mounted.
    QString Path() const { return m_mounted ? m_mountPoint.path() : QString(); }

    Served Requests() const
    {
        QFile stats(StatsPath());
        if (!stats.open(QIODevice::ReadOnly))
            return {};
        const auto m = QRegularExpression("reads (\\d+) bytes (\\d+)").match(QString::fromLatin1(stats.readAll()));
        return m.hasMatch() ? Served {m.captured(1).toLongLong(), m.captured(2).toLongLong()} : Served {};
    }

private:
    QString StatsPath() const { return m_mountPoint.path() + "/.slowcard"; }

    QTemporaryDir m_mountPoint;
    QProcess m_server;
    bool m_mounted = false;
};
