#include "player/RecordingCopier.h"

#include "app/ResourceManager.h"
#include "platform/ui/MessageBox.h"
#include "player/FolderBrowser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProgressDialog>
#include <QSaveFile>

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

int ProgressValue(qint64 bytes)
{
    return int(bytes / kProgressUnit);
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

    QStringList existing;
    qint64 total = 0;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        total += QFileInfo(sources[i]).size();
        if (QFileInfo::exists(targets[i]))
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
        QString reason;
        if (QFileInfo::exists(target) && !replace) {
            done += size;
            continue;
        }
        if (CopyFile(source, target, &done, total, progress, &reason)) {
            ++result.copied;
        } else if (progress.wasCanceled()) {
            result.cancelled = true;
        } else {
            result.failures.push_back({source, reason});
        }
    }
    progress.close();

    if (!result.failures.empty()) {
        QStringList lines;
        for (const Failure& failure : result.failures)
            lines << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(failure.source), failure.reason);
        ShowMessageBox(m_owner,
            GetText(kFailuresText)
                .arg(result.failures.size()).arg(sources.size()).arg(QDir::toNativeSeparators(destination), lines.join(QStringLiteral("\r\n"))),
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
                                QProgressDialog& progress, QString* reason)
{
    const QFileInfo sourceInfo(source), targetInfo(target);
    if (targetInfo.exists() && sourceInfo.canonicalFilePath() == targetInfo.canonicalFilePath()) {
        *reason = GetText(kOntoItselfText);
        return false;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *reason = in.errorString();
        return false;
    }
    if (!QDir().mkpath(targetInfo.absolutePath())) {
        *reason = GetText(kFolderNotCreatedText).arg(QDir::toNativeSeparators(targetInfo.absolutePath()));
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        *reason = out.errorString();
        return false;
    }
    QByteArray chunk;
    while (!in.atEnd()) {
        chunk = in.read(kChunkSize);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            *reason = in.errorString();
            out.cancelWriting();
            return false;
        }
        if (out.write(chunk) != chunk.size()) {
            *reason = out.errorString();
            out.cancelWriting();
            return false;
        }
        *done += chunk.size();
        progress.setValue(std::min(ProgressValue(*done), ProgressValue(total)));
        if (progress.wasCanceled()) {
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit()) {
        *reason = out.errorString();
        return false;
    }
    return true;
}
