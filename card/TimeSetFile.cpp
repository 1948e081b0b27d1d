/*
 * Finds, formats and writes the recorder's clock file. Write formats the date and time and passes
 * the text to ReplaceFile. ReplaceFile relies on WriteConfigFile and adds only a read-only file
 * system check.
 */
#include "card/TimeSetFile.h"

#include "card/ConfigFileWriter.h"

#include <QDir>
#include <QFileInfo>
#include <sys/statvfs.h>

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
    // The month, day, hour, minute and second are zero-padded to two digits, and the year is
    // printed unpadded.
    return QString::asprintf("%d/%02d/%02d %02d:%02d:%02d", date.year(), date.month(), date.day(),
        time.hour(), time.minute(), time.second())
        .toLatin1();
}

bool TimeSetFile::IsOnReadOnlyFileSystem(const QString& path)
{
    QFileInfo info(path);
    // A path that does not exist yet is probed through its folder, because statvfs needs an
    // existing path.
    const QString probe = info.exists() ? info.absoluteFilePath() : info.absolutePath();
    struct statvfs fs {};
    // When statvfs fails, the file system is reported as writable, so ReplaceFile keeps
    // WriteConfigFile's result.
    if (statvfs(QFile::encodeName(probe).constData(), &fs) != 0)
        return false;
    return (fs.f_flag & ST_RDONLY) != 0;
}

ConfigWriteResult TimeSetFile::ReplaceFile(const QString& path, const QByteArray& bytes,
    const std::function<int(const QByteArray&)>& syncFolder, const ReplaceCheck& mayReplace)
{
    ConfigWriteResult written = WriteConfigFile(path, bytes, syncFolder, mayReplace);
    // The mount is checked only after a failure that WriteConfigFile did not already mark as
    // write-protected. A successful write is never changed.
    if (!written.ok && !written.writeProtected && IsOnReadOnlyFileSystem(path)) {
        written.writeProtected = true;
        written.stringId = ConfigStringWriteProtected;
    }
    return written;
}

ConfigWriteResult TimeSetFile::Write(const QString& path, const QDate& date, const QTime& time)
{
    return ReplaceFile(path, FormatText(date, time));
}
