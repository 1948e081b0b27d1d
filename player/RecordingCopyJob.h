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
// A card that does not answer (it holds a call, or counts as silent: CCardState) has not failed:
// the job waits for it, asking the card's state every CardTimeLimits::kCopyAnswerPoll whether
// the card's check found it answering, and then goes on where it stopped (the same file, the same
// offset). Only a card that answers with an error, or a file that ends short of its size, fails
// a file. The survey asks the sources of the card and the targets of the destination's own
// device, each by a call of its own: a destination that hangs (a network share) is never taken
// for the card. WaitsFor tells the progress which of the two keeps the copy waiting.
//
// Cancel lets go of the call under way (the survey's look-ups, or a read) at once, also while
// the job waits for a card to answer, so a card that stopped answering holds nobody: the file
// being written is dropped (its temporary file removed) and the job ends, telling which files
// were copied whole.
//
// Destruction cancels too and hands nothing back more; it waits a moment for the thread to
// drop its partial file, never for the card. A thread still writing after that moment waits on
// a destination that stopped answering; it is left to end on its own, and it removes its
// temporary file once the destination answers (if the process is still there).

#include "platform/CardTimeLimits.h"

#include <QList>
#include <QStringList>

#include <sys/stat.h>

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

// What keeps a copy waiting, as its progress tells it.
enum class CopyWait {
    Nothing,     // the copy goes on (or waits less than the no-answer time)
    Card,        // the card of the recordings does not answer
    Destination, // the destination folder's device does not answer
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
    // Which device keeps the copy waiting: the one the call under way asks (the card, for a
    // look-up, an open or a read of a recording; the destination, for the look-up of the targets)
    // when it counts as silent, or has held a call for noAnswer or longer (the card's clock:
    // CCardState::HeldFor). Nothing while the job asks nothing. Any thread.
    CopyWait WaitsFor(std::chrono::milliseconds noAnswer) const;

    // The call that looks a path up, ::stat unless a test puts in one that keeps its answer back
    // (null restores ::stat). Any thread.
    using LookCall = int (*)(const char* path, struct stat* status);
    static void SetLookCall(LookCall call);

    // How long destruction waits for the thread to drop its partial file.
    static constexpr std::chrono::milliseconds kDropWait = CardTimeLimits::kCopyDropWait;

private:
    struct Shared;
    static void Run(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};
