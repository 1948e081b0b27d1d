#pragma once
// Copies recordings into a folder the user chose, with a progress dialog that can be
// cancelled. The copying runs on a thread of its own (CRecordingCopyJob): the window keeps
// answering whatever the card does, and Cancel ends the copy at once, also while the card
// holds a read. Each file is written under a temporary name and renamed only when complete,
// so a cancelled or failed copy never leaves half a file (and an existing file it was to
// replace stays as it was). Files that already exist are replaced only after one question;
// every file that could not be copied is reported in one message at the end, and a copy that
// was cancelled or failed says which files were copied.
//
// Copies land directly in the destination; when several selected recordings share a name
// (the same moment recorded into different folders), those keep their folder below the
// listed folder so that each arrives, none replacing another.
//
// A card that holds a read (or a look-up) for the players' no-answer time, or counts as silent,
// makes the progress say that the card does not answer: the copy waits for it (also when it
// was silent before the copy began) and goes on where it stopped once the card answers again;
// Cancel ends the copy as ever. A destination folder that holds its look-up so is named instead.
//
// A copy whose target is one of the selected recordings themselves (the file itself, or
// another selected one when the destination lies inside the listed folder) is refused before
// anything is written, and reported with the failures: no recording is ever replaced before
// it has been copied.

#include "player/RecordingCopyJob.h"

#include <QBasicTimer>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CFolderBrowser;
class QWidget;

class CRecordingCopier : public QObject {
    Q_OBJECT
public:
    // Why a recording was not copied. The kind decides; the reason is only what is shown.
    using FailureKind = RecordingCopyFailureKind;
    struct Failure {
        QString source;
        FailureKind kind;
        QString reason;
    };
    struct Result {
        QStringList copied; // the sources copied whole, in order
        bool cancelled = false;
        std::vector<Failure> failures;
    };

    // owner: the window the dialogs belong to; listedFolder: the folder the list was
    // scanned from (for same-named recordings, see above).
    CRecordingCopier(QWidget* owner, const QString& listedFolder);
    // Ends a copy under way as Abandon does.
    ~CRecordingCopier() override;

    // How long the card may hold a call before the progress says it does not answer.
    void SetNoAnswerTimeout(int ms) { m_noAnswerMs = ms; }

    // Where each source goes inside destination, in the order of sources.
    QStringList DestinationPaths(const QStringList& sources, const QString& destination) const;

    // Starts copying sources into destination and returns at once; finished tells how it
    // ended. False (nothing started) without sources or a destination, or while a copy runs.
    bool Copy(const QStringList& sources, const QString& destination);
    // The Copy command: asks for the destination with browser (not at all without sources),
    // then copies; a cancelled dialog copies nothing.
    bool CopyToChosenFolder(const QStringList& sources, CFolderBrowser& browser);

    // From the start of a copy until finished.
    bool IsCopying() const { return m_job != nullptr; }
    // The progress dialog while a copy shows it, else null.
    QProgressDialog* Progress() const { return m_progress; }
    // The user's Cancel: the file being written is dropped, and the copy ends with its summary.
    void Cancel();
    // Ends the copy under way at once and without a word (the program ends): as Cancel, but
    // no message follows.
    void Abandon();

protected:
    void timerEvent(QTimerEvent* event) override;

signals:
    // Once the copy has ended and its summary (if any) was shown.
    void finished(const CRecordingCopier::Result& result);

private:
    void ShowProgress();
    void OnSurveyed(const CRecordingCopyJob::Survey& survey);
    void OnProgress(qsizetype file, qint64 doneBytes);
    void OnFinished(const CRecordingCopyJob::Outcome& outcome);
    // The progress's text while the copy goes on: what is being copied.
    void ShowWhatIsCopied(const QString& text);
    // The progress's text while the card or the destination does not answer.
    void WatchTheCard();
    Failure Described(const CRecordingCopyJob::Failure& failure) const;
    void Tell(const Result& result) const;

    QWidget* m_owner;
    QString m_listedFolder;
    // The copy under way.
    QStringList m_sources;
    QStringList m_targets;
    QString m_destination;
    bool m_cancelled = false;
    bool m_quiet = false; // abandoned: no message follows
    std::unique_ptr<CRecordingCopyJob> m_job;
    QPointer<QProgressDialog> m_progress;
    int m_noAnswerMs;
    QBasicTimer m_cardWatch; // while a copy runs
    QString m_copyingText;   // what the progress says while the copy goes on
    CopyWait m_waitsFor = CopyWait::Nothing; // what the progress says keeps the copy waiting
};
