#pragma once
// Card test fixtures: route and OBD log files built byte by byte in the recorder's layout
// (little-endian, packed), so the readers are checked against the layout rather than against
// themselves; a full card; sparse image files and the tools that check them.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QtEndian>
#include <cstdint>

class LogBytes {
public:
    explicit LogBytes(int size) : m_bytes(size, '\0') {}

    LogBytes& u8(int offset, std::uint8_t v) { m_bytes[offset] = char(v); return *this; }
    LogBytes& ch(int offset, char v) { m_bytes[offset] = v; return *this; }
    LogBytes& u16(int offset, std::uint16_t v) { qToLittleEndian<quint16>(v, ptr(offset)); return *this; }
    LogBytes& s16(int offset, std::int16_t v) { qToLittleEndian<qint16>(v, ptr(offset)); return *this; }
    LogBytes& u32(int offset, std::uint32_t v) { qToLittleEndian<quint32>(v, ptr(offset)); return *this; }
    LogBytes& s32(int offset, std::int32_t v) { qToLittleEndian<qint32>(v, ptr(offset)); return *this; }
    const QByteArray& bytes() const { return m_bytes; }

private:
    uchar* ptr(int offset) { return reinterpret_cast<uchar*>(m_bytes.data()) + offset; }
    QByteArray m_bytes;
};

inline QByteArray LogHeader(std::uint32_t count, std::uint32_t secondCount)
{
    return LogBytes(12).u32(0, count).u32(4, 0xDEADBEEF).u32(8, secondCount).bytes();
}

// A log of `records` copies of `record`, each with its sequence number (u16 route, u32 OBD)
// set to its index, behind a header with the given counts.
inline QByteArray LogWithRecords(QByteArray record, int records, std::uint32_t count, std::uint32_t secondCount, bool obd)
{
    QByteArray out = LogHeader(count, secondCount);
    for (int i = 0; i < records; ++i) {
        QByteArray b = record;
        if (obd)
            qToLittleEndian<quint32>(quint32(i), reinterpret_cast<uchar*>(b.data()));
        else
            qToLittleEndian<quint16>(quint16(i), reinterpret_cast<uchar*>(b.data()));
        out += b;
    }
    return out;
}

inline bool WriteFileAt(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

#include <csignal>
#include <sys/resource.h>

// Makes every write past `bytes` in a file fail (EFBIG) while it lives: a full card, for
// writers that must then leave the old file as it was. Works without privileges.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
};

inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sparse image files and the system tools that check them (fsck.fat, mtools).
inline bool MakeSparseImage(const QString& path, qint64 bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.resize(bytes);
}

// The file system tools live in sbin, which a user's PATH may leave out; empty if not installed.
inline QString ToolPath(const QString& name)
{
    return QStandardPaths::findExecutable(name, { "/usr/sbin", "/sbin", "/usr/bin", "/bin" });
}

struct ToolRun {
    int exitCode = -1;
    QString output;
};

inline ToolRun RunTool(const QString& name, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MTOOLS_SKIP_CHECK", "1");
    p.setProcessEnvironment(env);
    p.start(ToolPath(name), args);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}

inline QByteArray ReadSector(const QString& path, qint64 sector, int size = 512)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(sector * size))
        return {};
    return f.read(size);
}


#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs `body` in a child process whose own mount namespace has a writable tmpfs (a card) at
// `folder`; what the child mounts or unmounts there stays out of sight of the test. Returns
// body's result (0 = passed), or 77 when the process has no permission for such a mount (the
// caller skips).
inline int RunWithCardMounted(const QString& folder, const std::function<int()>& body)
{
    const QByteArray mountPoint = QFile::encodeName(folder);
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || mount("tavo-card", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
            _exit(77);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs `check` on a card at `folder` (see RunWithCardMounted): first writable while `prepare`
// fills it, then remounted read-only, as a card with its lock switch set is mounted.
inline int RunOnReadOnlyCard(const QString& folder, const std::function<bool()>& prepare, const std::function<int()>& check)
{
    return RunWithCardMounted(folder, [&] {
        if (!prepare())
            return 2;
        if (mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return 77;
        return check();
    });
}

#include <QTemporaryDir>
#include <sys/stat.h>

// The path of a card's folder that now leads to another volume: the folder is moved aside and
// its path becomes a link to a fresh folder on another file system (/dev/shm), so that what is
// there has another device number than the card had. Valid() is false where no such file
// system is at hand (the caller skips).
class FolderOnAnotherVolume {
public:
    explicit FolderOnAnotherVolume(const QString& folder)
        : m_other(QStringLiteral("/dev/shm/tavo-volume-XXXXXX"))
    {
        struct stat was {}, other {};
        m_valid = m_other.isValid() && ::stat(QFile::encodeName(folder).constData(), &was) == 0
            && ::stat(QFile::encodeName(m_other.path()).constData(), &other) == 0 && was.st_dev != other.st_dev
            && QDir().rename(folder, folder + QStringLiteral(".moved")) && QFile::link(m_other.path(), folder);
    }
    bool Valid() const { return m_valid; }
    // What lies behind the path now.
    QStringList Entries() const { return QDir(m_other.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

private:
    QTemporaryDir m_other;
    bool m_valid = false;
};
