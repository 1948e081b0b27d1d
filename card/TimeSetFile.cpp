#include "card/TimeSetFile.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

QString TimeSetFile::FindTimeSetFile(const QStringList& roots)
{
    for (const QString& root : roots) {
        const QString candidate = QDir(root).filePath(FileName());
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return QString();
}

QByteArray TimeSetFile::FormatText(const QDate& date, const QTime& time)
{
    return QString::asprintf("%d/%02d/%02d %02d:%02d:%02d", date.year(), date.month(), date.day(),
        time.hour(), time.minute(), time.second())
        .toLatin1();
}

bool TimeSetFile::IsOnReadOnlyFileSystem(const QString& path)
{
    QFileInfo info(path);
    const QString probe = info.exists() ? info.absoluteFilePath() : info.absolutePath();
    struct statvfs fs {};
    if (statvfs(QFile::encodeName(probe).constData(), &fs) != 0)
        return false;
    return (fs.f_flag & ST_RDONLY) != 0;
}

namespace {

// Writes everything or reports the errno of the failure (ENOSPC for a write that stops short).
int WriteAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        data += n;
        size -= n;
    }
    return 0;
}

} // namespace

CardWriteResult TimeSetFile::ReplaceFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    QByteArray temporary = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    int error = 0;
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = errno;
    } else {
        struct stat old {};
        if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &old) == 0) {
            ::fchmod(fd, old.st_mode & 07777);
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(fd, 0666 & ~mask);
        }
        error = WriteAll(fd, bytes.constData(), bytes.size());
        if (error == 0 && ::fsync(fd) != 0)
            error = errno;
        if (::close(fd) != 0 && error == 0)
            error = errno;
        if (error == 0 && ::rename(temporary.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0)
            error = errno;
        if (error != 0)
            ::unlink(temporary.constData());
    }
    if (error == 0)
        return {};
    const QString text = QString::fromLocal8Bit(std::strerror(error));
    if (error == EROFS || IsOnReadOnlyFileSystem(path))
        return {CardWriteStatus::WriteProtected, text};
    return {CardWriteStatus::Failed, text};
}

CardWriteResult TimeSetFile::Write(const QString& path, const QDate& date, const QTime& time)
{
    return ReplaceFile(path, FormatText(date, time));
}
