/*
 * Runs a recording copy from the UI thread around a CRecordingCopyJob whose handlers are queued
 * back onto this object. Copy works out the targets, opens a non-modal progress dialog, and starts
 * the job and a 250 ms timer. The survey sets the range and may ask once about existing files
 * before Proceed. Progress reports move the bar. On finishing, the job, timer and dialog are
 * dropped, indexes become paths and reasons, and the user is told unless quiet.
 */
#include "player/RecordingCopier.h"

#include "app/ResourceManager.h"
#include "card/CardFileCall.h"
#include "card/ConfigFileWriter.h"
#include "platform/CardTimeLimits.h"
#include "platform/ui/MessageBox.h"
#include "player/FolderBrowser.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProgressDialog>
#include <QTimerEvent>

namespace {

// Example: 3 GiB is 3,221,225,472 bytes, beyond an int's range, but only 3,145,728 kilobytes.
constexpr qint64 kProgressUnit = 1024; // the dialog counts kilobytes (its range is an int)
constexpr int kCardWatchMs = 250;       // how often the copy looks whether the card answers

// UI texts.
constexpr int kCancelText = 12001;
constexpr int kCopyingText = 12007;
constexpr int kCopyingFileText = 12008;        // %1 the file name
constexpr int kExistingQuestionText = 12009;   // %1 how many, %2 the folder, %3 their names
constexpr int kFailuresText = 12010;           // %1 failed, %2 of all, %3 the folder, %4 the files and reasons
constexpr int kOntoItselfText = 12011;
constexpr int kFolderNotCreatedText = 12012;   // %1 the folder
constexpr int kCancelledText = 12015;
constexpr int kCopiedText = 12016;             // %1 copied, %2 of all, %3 the folder, %4 the files
constexpr int kOntoAnotherText = 12020;        // %1 the selected recording the copy would replace
constexpr int kDestinationNotAnsweringText = 12028; // %1 the destination folder

int ProgressValue(qint64 bytes)
{
    // Rounds down: 1,500 bytes count as 1.
    return int(bytes / kProgressUnit);
}

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

CRecordingCopier::CRecordingCopier(QWidget* owner, const QString& listedFolder)
    : m_owner(owner)
    , m_listedFolder(listedFolder)
    , m_noAnswerMs(int(CardTimeLimits::kNoAnswer.count())) // a card the players give up on gives up on a copy too
{
}

CRecordingCopier::~CRecordingCopier()
{
    // Quiet goes first, so no message comes out of the teardown. Destroying the job cancels it and
    // clears its receiver, so none of its handlers reaches this object afterwards.
    m_quiet = true;
    m_job.reset();
    delete m_progress;
}

QStringList CRecordingCopier::DestinationPaths(const QStringList& sources, const QString& destination) const
{
    // Only names shared by several sources get a folder. Example: with listed folder /card and
    // destination /d, /card/A/x.mp4, /card/B/x.mp4 and /card/A/y.mp4 go to /d/A/x.mp4, /d/B/x.mp4
    // and /d/y.mp4. A shared name outside /card, or with no listed folder, such as /other/C/x.mp4,
    // goes to /d/C/x.mp4.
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

bool CRecordingCopier::Copy(const QStringList& sources, const QString& destination)
{
    if (sources.isEmpty() || destination.isEmpty() || IsCopying())
        return false;
    m_sources = sources;
    m_destination = destination;
    m_targets = DestinationPaths(sources, destination);
    m_cancelled = false;
    m_quiet = false;
    m_waitsFor = CopyWait::Nothing;
    // The dialog exists before the job starts, so its first report finds it. m_waitsFor back at
    // Nothing lets the label show the copying text.
    ShowProgress();
    CRecordingCopyJob::Handlers handlers;
    handlers.surveyed = [this](const CRecordingCopyJob::Survey& survey) { OnSurveyed(survey); };
    handlers.progress = [this](qsizetype file, qint64 doneBytes) { OnProgress(file, doneBytes); };
    handlers.finished = [this](const CRecordingCopyJob::Outcome& outcome) { OnFinished(outcome); };
    m_job = std::make_unique<CRecordingCopyJob>(this, m_sources, m_targets, std::move(handlers));
    m_cardWatch.start(kCardWatchMs, this);
    return true;
}

bool CRecordingCopier::CopyToChosenFolder(const QStringList& sources, CFolderBrowser& browser)
{
    if (sources.isEmpty() || IsCopying())
        return false;
    // An empty path from Browse makes Copy return false without starting anything.
    return Copy(sources, browser.Browse(m_owner));
}

void CRecordingCopier::Cancel()
{
    // The flag goes first, so survey and progress reports already queued are ignored. The job, and
    // IsCopying, last until its finished report arrives.
    m_cancelled = true;
    if (m_job)
        m_job->Cancel();
    if (m_progress)
        m_progress->cancel();
}

void CRecordingCopier::Abandon()
{
    m_quiet = true;
    Cancel();
}

void CRecordingCopier::ShowProgress()
{
    // Not modal: the window's Close stays within reach whatever the card does.
    m_progress = new QProgressDialog(QString(), GetText(kCancelText), 0, 0, m_owner);
    m_progress->setWindowModality(Qt::NonModal);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(0);
    connect(m_progress, &QProgressDialog::canceled, this, &CRecordingCopier::Cancel);
    ShowWhatIsCopied(GetText(kCopyingText));
    m_progress->show();
}

void CRecordingCopier::ShowWhatIsCopied(const QString& text)
{
    // Kept even while a not-answering notice shows, so WatchTheCard can restore it once the device
    // answers.
    m_copyingText = text;
    if (m_progress && m_waitsFor == CopyWait::Nothing)
        m_progress->setLabelText(text);
}

void CRecordingCopier::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_cardWatch.timerId())
        WatchTheCard();
    else
        QObject::timerEvent(event);
}

void CRecordingCopier::WatchTheCard()
{
    if (!m_job || m_cancelled || !m_progress)
        return;
    // The label changes only when the wait differs from the one shown, not on every tick.
    const CopyWait waitsFor = m_job->WaitsFor(std::chrono::milliseconds(m_noAnswerMs));
    if (waitsFor == m_waitsFor)
        return;
    m_waitsFor = waitsFor;
    switch (waitsFor) {
    case CopyWait::Nothing:
        m_progress->setLabelText(m_copyingText);
        break;
    case CopyWait::Card:
        m_progress->setLabelText(GetText(kCardNotAnsweringText));
        break;
    case CopyWait::Destination:
        m_progress->setLabelText(GetText(kDestinationNotAnsweringText).arg(Native(m_destination)));
        break;
    }
}

void CRecordingCopier::OnSurveyed(const CRecordingCopyJob::Survey& survey)
{
    if (m_cancelled) // the survey crossed the Cancel: the job ends without an answer
        return;
    if (m_progress)
        m_progress->setMaximum(ProgressValue(survey.totalBytes));
    // Yes replaces existing targets. No keeps them, and the job skips each one, counting its bytes
    // as done. Example: 13 existing targets list the first 10 names and a line of three dots, with
    // 13 as the count.
    bool replace = true;
    if (!survey.existing.isEmpty()) {
        QStringList existing;
        for (const qsizetype file : survey.existing)
            existing << QFileInfo(m_targets[file]).fileName();
        const QString question = GetText(kExistingQuestionText)
            .arg(existing.size()).arg(Native(m_destination), existing.mid(0, 10).join(QStringLiteral("\r\n"))
                 + (existing.size() > 10 ? QStringLiteral("\r\n...") : QString()));
        const int answer = ShowMessageBox(m_owner, question, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) {
            // No Proceed follows: the job's wait for the answer ends through the cancel instead.
            Cancel();
            return;
        }
        replace = answer == IDYES;
    }
    if (m_job)
        m_job->Proceed(replace);
}

void CRecordingCopier::OnProgress(qsizetype file, qint64 doneBytes)
{
    if (m_cancelled || !m_progress)
        return;
    ShowWhatIsCopied(GetText(kCopyingFileText).arg(QFileInfo(m_sources[file]).fileName()));
    // Capped because the bytes read can pass the survey's total when a file grew after it was
    // looked up.
    m_progress->setValue(std::min(ProgressValue(doneBytes), m_progress->maximum()));
}

void CRecordingCopier::OnFinished(const CRecordingCopyJob::Outcome& outcome)
{
    m_job.reset(); // its thread has handed this back as its last word
    m_cardWatch.stop();
    delete m_progress;
    // The job reports files by index; they become source paths here, in its order.
    Result result;
    result.cancelled = outcome.cancelled;
    for (const qsizetype file : outcome.copied)
        result.copied << m_sources[file];
    for (const CRecordingCopyJob::Failure& failure : outcome.failures)
        result.failures.push_back(Described(failure));
    if (!m_quiet)
        Tell(result);
    // The job is already reset, so IsCopying is false here and a slot may start the next copy.
    emit finished(result);
}

CRecordingCopier::Failure CRecordingCopier::Described(const CRecordingCopyJob::Failure& failure) const
{
    QString reason;
    // The other selected source or the target's folder is named in native form; a read or write
    // failure shows the system text for its errno.
    switch (failure.kind) {
    case FailureKind::OntoItself:
        reason = GetText(kOntoItselfText);
        break;
    case FailureKind::OntoAnotherSelected:
        reason = GetText(kOntoAnotherText).arg(Native(m_sources[failure.other]));
        break;
    case FailureKind::FolderNotCreated:
        reason = GetText(kFolderNotCreatedText).arg(Native(QFileInfo(m_targets[failure.file]).absolutePath()));
        break;
    case FailureKind::ReadOrWrite:
        reason = SystemErrorText(failure.error);
        break;
    }
    return {m_sources[failure.file], failure.kind, reason};
}

void CRecordingCopier::Tell(const Result& result) const
{
    // A whole copy, or one cancelled before anything was copied, needs no word.
    if (result.failures.empty() && (!result.cancelled || result.copied.isEmpty()))
        return;
    const QString folder = Native(m_destination);
    QStringList parts;
    if (result.cancelled)
        parts << GetText(kCancelledText);
    if (!result.failures.empty()) {
        QStringList lines;
        for (const Failure& failure : result.failures)
            lines << QStringLiteral("%1: %2").arg(Native(failure.source), failure.reason);
        const QString list = lines.join(QStringLiteral("\r\n"));
        // Without its catalog text the summary is still told: the files and their reasons.
        const QString& summary = GetText(kFailuresText);
        // Example: 2 of 5 files failing into /d give 2, 5, the folder and two lines of the form
        // file: reason.
        parts << (summary.isEmpty() ? list : summary.arg(result.failures.size()).arg(m_sources.size()).arg(folder, list));
    }
    if (!result.copied.isEmpty()) {
        QStringList copied;
        for (const QString& source : result.copied)
            copied << Native(source);
        const QString& text = GetText(kCopiedText);
        // Without its catalog text, the copied list is left out.
        if (!text.isEmpty())
            parts << text.arg(result.copied.size()).arg(m_sources.size()).arg(folder, copied.join(QStringLiteral("\r\n")));
    }
    // This drops an empty cancelled text. With no parts left, no box appears, and any failure
    // makes the icon a warning.
    parts.removeAll(QString());
    if (!parts.isEmpty())
        ShowMessageBox(m_owner, parts.join(QStringLiteral("\r\n\r\n")),
                       MB_OK | (result.failures.empty() ? MB_ICONINFORMATION : MB_ICONWARNING));
}
