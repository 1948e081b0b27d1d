#pragma once
// The work of a copy of recordings, on a thread of its own, so that the UI thread never waits
// for the card. First a survey: every source and target is looked at (sizes, which targets
// exist already, which would land on one of the recordings being copied), and what was found
// is handed back; nothing is written before the receiver says to go on (Proceed). Then each
// file is copied: read from the card through a CCardFile, written under a temporary name and
// renamed over the target only once whole (ReplacingFileWriter), so the target folder never
// holds part of a file under a recording's name; a file that ends before the size it had when
// opened is not whole, and fails. Progress and the end are handed back too.
// Everything handed back reaches the receiver's thread queued, and only while this job lives.
//
// Cancel lets go of the card's call under way (the survey's look-ups, or a read) at once, so a
// card that stopped answering holds nobody: the file being written is dropped (its temporary
// file removed) and the job ends, telling which files were copied whole.
//
// Destruction cancels too and hands nothing back more; it waits a moment for the thread to
// drop its partial file, never for the card. A thread still writing after that moment waits on
// a destination that stopped answering; it is left to end on its own, and it removes its
// temporary file once the destination answers (if the process is still there).

#include "platform/CardTimeLimits.h"

#include <QList>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QObject;

// Why a recording was not copied.
enum class RecordingCopyFailureKind {
    OntoItself,          // the target is the recording itself
    OntoAnotherSelected, // the target is another of the recordings being copied
    FolderNotCreated,    // the target's folder could not be made
    ReadOrWrite,         // reading the recording or writing its copy failed
};

class CRecordingCopyJob {
public:
    using FailureKind = RecordingCopyFailureKind;
    struct Failure {
        qsizetype file = 0; // index of the source
        FailureKind kind = FailureKind::ReadOrWrite;
        int error = 0;      // ReadOrWrite: the errno value of the step that failed
        qsizetype other = -1; // OntoAnotherSelected: the source the copy would replace
    };
    // What the survey found.
    struct Survey {
        qint64 totalBytes = 0;
        QList<qsizetype> existing; // sources whose target is there already (and may be copied)
    };
    // How the job ended.
    struct Outcome {
        QList<qsizetype> copied;       // sources copied whole, in order
        std::vector<Failure> failures; // in the sources' order
        bool cancelled = false;
    };
    struct Handlers {
        std::function<void(const Survey&)> surveyed; // answer with Proceed or Cancel
        std::function<void(qsizetype file, qint64 doneBytes)> progress; // file being copied; bytes done of all
        std::function<void(const Outcome&)> finished;
    };

    // Starts the survey for copying sources[i] to targets[i].
    CRecordingCopyJob(QObject* receiver, const QStringList& sources, const QStringList& targets, Handlers handlers);
    ~CRecordingCopyJob();
    CRecordingCopyJob(const CRecordingCopyJob&) = delete;
    CRecordingCopyJob& operator=(const CRecordingCopyJob&) = delete;

    // After the survey: copy, replacing the targets that exist or leaving them as they are.
    void Proceed(bool replaceExisting);
    void Cancel();
    // How long the card has held the call under way (a look-up, an open or a read); zero while
    // the job asks nothing of the card. Any thread.
    std::chrono::milliseconds CardUnanswered() const;

    // How long destruction waits for the thread to drop its partial file.
    static constexpr std::chrono::milliseconds kDropWait = CardTimeLimits::kCopyDropWait;

private:
    struct Shared;
    static void Run(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};
