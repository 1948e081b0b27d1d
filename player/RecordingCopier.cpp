#include "player/RecordingCopier.h"

#include "app/ResourceManager.h"
#include "card/ConfigFileWriter.h"
#include "platform/ui/MessageBox.h"
#include "player/FolderBrowser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProgressDialog>

#include <optional>

#include <sys/stat.h>

namespace {

constexpr qint64 kChunkSize = 1 << 20;
constexpr qint64 kProgressUnit = 1024; // the dialog counts kilobytes (its range is an int)

// UI texts.
constexpr int kCancelText = 12001;
constexpr int kCopyingText = 12007;
constexpr int kCopyingFileText = 12008;        // %1 the file name
constexpr int kExistingQuestionText = 12009;   // %1 how many, %2 the folder, %3 their names
constexpr int kFailuresText = 12010;           // %1 failed, %2 of all, %3 the folder, %4 the files and reasons
constexpr int kOntoItselfText = 12011;
constexpr int kFolderNotCreatedText = 12012;   // %1 the folder
constexpr int kOntoAnotherText = 12020;        // %1 the selected recording the copy would replace

int ProgressValue(qint64 bytes)
{
    return int(bytes / kProgressUnit);
}

// A file as the file system knows it: two paths name the same file exactly when these match,
// whatever links, bind mounts or ".." lie on the way.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool exists = false;

    bool Is(const FileId& other) const
    {
        return exists && other.exists && device == other.device && inode == other.inode;
    }
};

FileId IdOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino, true};
}

// Why sources[index] may not be copied to target: the target is that recording itself or
// another of the selected ones, which the copy would destroy. Nothing when it may.
std::optional<CRecordingCopier::Failure> Refusal(const QStringList& sources, const std::vector<FileId>& sourceIds,
                                                 qsizetype index, const QString& target)
{
    using Kind = CRecordingCopier::FailureKind;
    const FileId targetId = IdOf(target);
    if (targetId.Is(sourceIds[std::size_t(index)]))
        return CRecordingCopier::Failure {sources[index], Kind::OntoItself, GetText(kOntoItselfText)};
    for (qsizetype other = 0; other < sources.size(); ++other)
        if (targetId.Is(sourceIds[std::size_t(other)]))
            return CRecordingCopier::Failure {sources[index], Kind::OntoAnotherSelected,
                                              GetText(kOntoAnotherText).arg(QDir::toNativeSeparators(sources[other]))};
    return std::nullopt;
}

} // namespace

QStringList CRecordingCopier::DestinationPaths(const QStringList& sources, const QString& destination) const
{
    QHash<QString, int> nameCount;
    for (const QString& source : sources)
        ++nameCount[QFileInfo(source).fileName()];
    const QDir listed(m_listedFolder);
    const QDir target(destination);
    QStringList paths;
    for (const QString& source : sources) {
        const QFileInfo info(source);
        QString relative = info.fileName();
        if (nameCount.value(info.fileName()) > 1) {
            // Keep the folder below the listed one; outside it, the file's own folder name.
            relative = listed.relativeFilePath(source);
            if (m_listedFolder.isEmpty() || relative.startsWith(QLatin1String("..")))
                relative = info.dir().dirName() + QLatin1Char('/') + info.fileName();
        }
        paths << QDir::cleanPath(target.filePath(relative));
    }
    return paths;
}

CRecordingCopier::Result CRecordingCopier::Copy(const QStringList& sources, const QString& destination)
{
    Result result;
    if (sources.isEmpty() || destination.isEmpty())
        return result;
    const QStringList targets = DestinationPaths(sources, destination);
    std::vector<FileId> sourceIds;
    for (const QString& source : sources)
        sourceIds.push_back(IdOf(source));

    // Every refusal is settled before the first byte is written.
    std::vector<std::optional<Failure>> refusals;
    QStringList existing;
    qint64 total = 0;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        total += QFileInfo(sources[i]).size();
        refusals.push_back(Refusal(sources, sourceIds, i, targets[i]));
        if (!refusals.back() && QFileInfo::exists(targets[i]))
            existing << QFileInfo(targets[i]).fileName();
    }
    bool replace = true;
    if (!existing.isEmpty()) {
        const QString question = GetText(kExistingQuestionText)
            .arg(existing.size()).arg(QDir::toNativeSeparators(destination), existing.mid(0, 10).join(QStringLiteral("\r\n"))
                 + (existing.size() > 10 ? QStringLiteral("\r\n...") : QString()));
        const int answer = ShowMessageBox(m_owner, question, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) {
            result.cancelled = true;
            return result;
        }
        replace = answer == IDYES;
    }

    QProgressDialog progress(GetText(kCopyingText), GetText(kCancelText), 0, ProgressValue(total), m_owner);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    qint64 done = 0;
    for (qsizetype i = 0; i < sources.size() && !result.cancelled; ++i) {
        const QString& source = sources[i];
        const QString& target = targets[i];
        progress.setLabelText(GetText(kCopyingFileText).arg(QFileInfo(source).fileName()));
        const qint64 size = QFileInfo(source).size();
        if (const std::optional<Failure>& refusal = refusals[std::size_t(i)]) {
            result.failures.push_back(*refusal);
            done += size;
            continue;
        }
        if (QFileInfo::exists(target) && !replace) {
            done += size;
            continue;
        }
        Failure failure {source, FailureKind::ReadOrWrite, QString()};
        if (CopyFile(source, target, &done, total, progress, &failure)) {
            ++result.copied;
        } else if (progress.wasCanceled()) {
            result.cancelled = true;
        } else {
            result.failures.push_back(failure);
        }
    }
    progress.close();

    if (!result.failures.empty()) {
        QStringList lines;
        for (const Failure& failure : result.failures)
            lines << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(failure.source), failure.reason);
        const QString list = lines.join(QStringLiteral("\r\n"));
        // Without its catalog text the summary is still told: the files and their reasons.
        const QString& summary = GetText(kFailuresText);
        ShowMessageBox(m_owner,
            summary.isEmpty() ? list
                              : summary.arg(result.failures.size()).arg(sources.size()).arg(QDir::toNativeSeparators(destination), list),
            MB_OK | MB_ICONWARNING);
    }
    return result;
}

CRecordingCopier::Result CRecordingCopier::CopyToChosenFolder(const QStringList& sources, CFolderBrowser& browser)
{
    if (sources.isEmpty())
        return Result();
    return Copy(sources, browser.Browse(m_owner));
}

bool CRecordingCopier::CopyFile(const QString& source, const QString& target, qint64* done, qint64 total,
                                QProgressDialog& progress, Failure* failure)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        failure->reason = in.errorString();
        return false;
    }
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder)) {
        failure->kind = FailureKind::FolderNotCreated;
        failure->reason = GetText(kFolderNotCreatedText).arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // Until Commit the target keeps what it held; leaving early drops the partial copy.
    ReplacingFileWriter out(target);
    if (const int err = out.Open()) {
        failure->reason = SystemErrorText(err);
        return false;
    }
    QByteArray chunk;
    while (!in.atEnd()) {
        chunk = in.read(kChunkSize);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            failure->reason = in.errorString();
            return false;
        }
        if (const int err = out.Write(chunk.constData(), std::size_t(chunk.size()))) {
            failure->reason = SystemErrorText(err);
            return false;
        }
        *done += chunk.size();
        progress.setValue(std::min(ProgressValue(*done), ProgressValue(total)));
        if (progress.wasCanceled())
            return false;
    }
    if (const int err = out.Commit()) {
        failure->reason = SystemErrorText(err);
        return false;
    }
    return true;
}
