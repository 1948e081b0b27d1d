#include "card/ConfigFileWriter.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ConfigWriteResult Failure(int code, const QString& step, const QString& path)
{
    ConfigWriteResult r;
    r.errorCode = code;
    r.writeProtected = code == EROFS;
    r.stringId = r.writeProtected ? ConfigStringWriteProtected : ConfigStringNone;
    r.errorText = QStringLiteral("%1 \"%2\": %3").arg(step, path, QString::fromLocal8Bit(std::strerror(code)));
    return r;
}

int WriteAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    std::size_t left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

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

int SyncFolder(const QByteArray& folder)
{
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return errno;
    int err = ::fsync(dirFd) == 0 ? 0 : errno;
    ::close(dirFd);
    return err;
}

ConfigWriteResult WriteConfigFile(const QString& path, const QByteArray& bytes,
    const std::function<int(const QByteArray&)>& syncFolder)
{
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    QByteArray temp = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";

    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return Failure(errno, QStringLiteral("Cannot create a file in"), info.absolutePath());
    int err = WriteAll(fd, bytes);
    if (!err && ::fchmod(fd, NewFileMode(target)) != 0 && errno != EPERM)
        err = errno; // FAT cannot keep modes; that is no reason to fail
    if (!err && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && !err)
        err = errno;
    if (!err && ::rename(temp.constData(), target.constData()) != 0)
        err = errno;
    if (err) {
        ::unlink(temp.constData());
        return Failure(err, QStringLiteral("Cannot write"), path);
    }
    // Make the new name itself durable before telling the user the card is done. File
    // systems that cannot sync a folder say EINVAL; that is no failure of the save.
    err = syncFolder(folder);
    if (err != 0 && err != EINVAL)
        return Failure(err, QStringLiteral("Cannot write"), path);
    ConfigWriteResult ok;
    ok.ok = true;
    return ok;
}
