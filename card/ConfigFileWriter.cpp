/*
 * Replaces a file without ever leaving it half-written: ReplacingFileWriter creates a hidden
 * temporary file beside the target with mkstemp, writes it, sets its mode, fsyncs and closes it,
 * renames it over the target, then syncs the folder. WriteConfigFile runs Open, Write and Commit
 * in that order and turns the first errno into a ConfigWriteResult through Failure. If Commit is
 * never reached, the destructor's Discard closes and removes the temporary file.
 */
#include "card/ConfigFileWriter.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only EROFS is singled out, setting writeProtected and its string; every other errno gets only
// the step, path and system text.
ConfigWriteResult Failure(int code, const QString& step, const QString& path)
{
    ConfigWriteResult r;
    r.errorCode = code;
    r.writeProtected = code == EROFS;
    r.stringId = r.writeProtected ? ConfigStringWriteProtected : ConfigStringNone;
    r.errorText = QStringLiteral("%1 \"%2\": %3").arg(step, path, SystemErrorText(code));
    return r;
}

// Copies the existing target's permission bits; a new file gets 0666 minus the umask, so a umask
// of 022 gives 0644. The umask is set and immediately restored because that is the only way to
// read it.
mode_t NewFileMode(const QByteArray& target)
{
    struct stat st;
    if (::stat(target.constData(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

QString SystemErrorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

int SyncFolder(const QByteArray& folder)
{
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return errno;
    int err = ::fsync(dirFd) == 0 ? 0 : errno;
    ::close(dirFd);
    return err;
}

ReplacingFileWriter::ReplacingFileWriter(const QString& path)
{
    const QFileInfo info(path);
    m_target = QFile::encodeName(info.absoluteFilePath());
    m_folder = QFile::encodeName(info.absolutePath());
    // The temporary name sits in the same folder so that rename stays within one file system;
    // mkstemp fills in the six X's in place.
    m_temp = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";
}

ReplacingFileWriter::~ReplacingFileWriter()
{
    Discard();
}

int ReplacingFileWriter::Open()
{
    m_fd = ::mkstemp(m_temp.data());
    return m_fd < 0 ? errno : 0;
}

int ReplacingFileWriter::Write(const char* data, std::size_t size)
{
    // Loops until all bytes are taken, advancing past short writes and retrying after EINTR.
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC; // the write took nothing and gave no reason: the medium is full
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

int ReplacingFileWriter::Commit(const std::function<int(const QByteArray&)>& syncFolder, const ReplaceCheck& mayReplace)
{
    if (m_fd < 0)
        return EBADF;
    int err = 0;
    if (::fchmod(m_fd, NewFileMode(m_target)) != 0 && errno != EPERM)
        err = errno; // FAT cannot keep modes; that is no reason to fail
    if (!err && ::fsync(m_fd) != 0)
        err = errno;
    // m_fd is cleared before close so Discard never closes the descriptor twice; a close error is
    // reported only when no earlier step failed.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && !err)
        err = errno;
    // The check runs only after the new data is on the medium and the file is closed.
    if (!err && mayReplace && !mayReplace())
        err = ECANCELED;
    if (!err && ::rename(m_temp.constData(), m_target.constData()) != 0)
        err = errno;
    // Any failure up to the rename removes the temporary file, leaving the target untouched.
    if (err) {
        ::unlink(m_temp.constData());
        m_temp.clear();
        return err;
    }
    m_temp.clear();
    // Make the new name itself durable before the caller says the file is written. File
    // systems that cannot sync a folder say EINVAL; that is no failure.
    err = syncFolder(m_folder);
    return err == EINVAL ? 0 : err;
}

void ReplacingFileWriter::Discard()
{
    // Runs only while the file is still open, that is, after a successful Open and before Commit.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        ::unlink(m_temp.constData());
    }
    m_temp.clear();
}

ConfigWriteResult WriteConfigFile(const QString& path, const QByteArray& bytes,
    const std::function<int(const QByteArray&)>& syncFolder, const ReplaceCheck& mayReplace)
{
    ReplacingFileWriter writer(path);
    if (const int err = writer.Open())
        return Failure(err, QStringLiteral("Cannot create a file in"), QFileInfo(path).absolutePath());
    int err = writer.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!err)
        err = writer.Commit(syncFolder, mayReplace);
    // When Write fails, Commit is skipped, and the writer's destructor removes the temporary file.
    if (err)
        return Failure(err, QStringLiteral("Cannot write"), path);
    ConfigWriteResult ok;
    ok.ok = true;
    return ok;
}
