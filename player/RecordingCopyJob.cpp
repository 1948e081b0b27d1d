#include "player/RecordingCopyJob.h"

#include "card/ConfigFileWriter.h"
#include "platform/AbandonableWorker.h"
#include "platform/CardFile.h"
#include "platform/CardState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include <pthread.h>
#include <sys/stat.h>

namespace {

constexpr std::size_t kChunkSize = 1 << 20;

// The copy thread's name: it waits for card work, as the card's own threads do.
constexpr const char* kThreadName = "tavo card copy";

std::atomic<CRecordingCopyJob::LookCall> g_lookCall {&::stat};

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

// A path as a look-up found it.
struct Found {
    FileId id;
    qint64 size = 0;
    int error = 0; // errno of a path that could not be looked up
};

// What the survey's look-ups found.
struct Facts {
    std::vector<Found> sources;
    std::vector<Found> targets;
};

FileId Look(const std::string& path, qint64* size = nullptr, int* error = nullptr)
{
    struct stat st {};
    if (g_lookCall.load()(path.c_str(), &st) != 0) {
        if (error)
            *error = errno;
        return {};
    }
    if (size)
        *size = st.st_size;
    return {st.st_dev, st.st_ino, true};
}

std::string Encoded(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

std::vector<std::string> Encoded(const QStringList& paths)
{
    std::vector<std::string> encoded;
    for (const QString& path : paths)
        encoded.push_back(Encoded(path));
    return encoded;
}

// A look-up of paths on one device, named by the first of them, whose check asks for it again.
CAbandonableWorker::CardQuestion LookUpQuestion(const std::string& first)
{
    return {first, [first] { Look(first); }};
}

// Why sources[file] may not be copied to its target: the target is that recording itself or
// another of the selected ones, which the copy would destroy. Nothing when it may.
std::optional<CRecordingCopyJob::Failure> Refusal(const Facts& facts, qsizetype file)
{
    using Kind = RecordingCopyFailureKind;
    const FileId& target = facts.targets[std::size_t(file)].id;
    if (target.Is(facts.sources[std::size_t(file)].id))
        return CRecordingCopyJob::Failure {file, Kind::OntoItself};
    for (std::size_t other = 0; other < facts.sources.size(); ++other)
        if (target.Is(facts.sources[other].id))
            return CRecordingCopyJob::Failure {file, Kind::OntoAnotherSelected, 0, qsizetype(other)};
    return std::nullopt;
}

} // namespace

// What the thread and its owner share; the thread holds it as long as it runs, so it stays
// valid when the owner is gone first.
struct CRecordingCopyJob::Shared {
    QStringList sources;
    QStringList targets;
    Handlers handlers;

    std::mutex mutex;
    std::condition_variable changed;
    QObject* receiver = nullptr; // null once the owner is gone
    bool cancelled = false;
    std::optional<bool> replaceExisting; // the answer to the survey
    bool ended = false;                  // the thread let go of everything it opened or wrote
    std::function<void()> abandonCardCall; // lets go of the card's call under way
    // The call under way: of whom (nothing while the job asks nothing), about which path, and
    // whether the job waits for that device to answer again.
    CopyWait askedOf = CopyWait::Nothing;
    std::string askedPath;
    bool awaitingAnswer = false;

    // How a call came back once the job stopped asking.
    enum class Reply { Answered, Failed, Cancelled };

    // Asks the device of path (the card's or the destination's, as of says) through ask until
    // it answers: while it does not (ask came back NotAnswering), the job waits until the card's
    // state finds that device answering, and asks again. Cancelled at once when the job is.
    template <class Ask>
    Reply AskUntilAnswered(CopyWait of, const std::string& path, Ask ask)
    {
        class Asked {
        public:
            Asked(Shared& shared, CopyWait of, const std::string& path) : m_shared(shared)
            {
                const std::lock_guard lock(m_shared.mutex);
                m_shared.askedOf = of;
                m_shared.askedPath = path;
            }
            ~Asked()
            {
                const std::lock_guard lock(m_shared.mutex);
                m_shared.askedOf = CopyWait::Nothing;
                m_shared.askedPath.clear();
            }
            Asked(const Asked&) = delete;
            Asked& operator=(const Asked&) = delete;

        private:
            Shared& m_shared;
        } asked(*this, of, path);
        for (;;) {
            const CardAnswer answer = ask();
            if (Cancelled())
                return Reply::Cancelled;
            if (answer != CardAnswer::NotAnswering)
                return answer == CardAnswer::Answered ? Reply::Answered : Reply::Failed;
            if (!AwaitAnswer(CCardState::CardOf(path)))
                return Reply::Cancelled;
        }
    }
    // Waits until device answers again (at least one look: the call that came back may have
    // been let go a moment before its card counted as silent); false once cancelled.
    bool AwaitAnswer(const CCardState::Card& device)
    {
        std::unique_lock lock(mutex);
        awaitingAnswer = true;
        do
            changed.wait_for(lock, CardTimeLimits::kCopyAnswerPoll, [this] { return cancelled; });
        while (!cancelled && !CCardState::Answers(device));
        awaitingAnswer = false;
        return !cancelled;
    }

    // While it lives, Cancel lets go of the card's calls through abandon (at once when the job
    // is cancelled already).
    class CardCalls {
    public:
        CardCalls(Shared& shared, std::function<void()> abandon) : m_shared(shared)
        {
            const std::lock_guard lock(m_shared.mutex);
            if (m_shared.cancelled)
                abandon();
            else
                m_shared.abandonCardCall = std::move(abandon);
        }
        ~CardCalls()
        {
            const std::lock_guard lock(m_shared.mutex);
            m_shared.abandonCardCall = nullptr;
        }
        CardCalls(const CardCalls&) = delete;
        CardCalls& operator=(const CardCalls&) = delete;

    private:
        Shared& m_shared;
    };

    void CancelLocked()
    {
        cancelled = true;
        if (abandonCardCall)
            abandonCardCall();
        changed.notify_all();
    }
    bool Cancelled()
    {
        const std::lock_guard lock(mutex);
        return cancelled;
    }
    // Hands call to the receiver's thread unless the owner is gone.
    void Post(std::function<void()> call)
    {
        // Posted under the lock: the owner clears the receiver under it before the receiver can
        // go, and a receiver that goes drops what was posted to it and not yet handled.
        const std::lock_guard lock(mutex);
        if (receiver != nullptr)
            QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
    }
    // The answer to the survey: whether to replace existing targets; nothing once cancelled.
    std::optional<bool> AwaitAnswer()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return cancelled || replaceExisting.has_value(); });
        return cancelled ? std::nullopt : replaceExisting;
    }

    std::optional<Facts> LookUp();
    std::optional<std::vector<Found>> LookUpAll(CAbandonableWorker& worker, CopyWait of,
                                                const std::vector<std::string>& paths);
    enum class FileEnd { Copied, Failed, Cancelled };
    FileEnd CopyFile(qsizetype file, qint64* doneBytes, Failure* failure);
    void CopyAll(const Facts& facts, bool replaceExisting, Outcome* outcome);
};

CRecordingCopyJob::CRecordingCopyJob(QObject* receiver, const QStringList& sources, const QStringList& targets,
                                     Handlers handlers)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->sources = sources;
    m_shared->targets = targets;
    m_shared->handlers = std::move(handlers);
    m_shared->receiver = receiver;
    m_thread = std::thread(&CRecordingCopyJob::Run, m_shared);
}

CRecordingCopyJob::~CRecordingCopyJob()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->receiver = nullptr;
    m_shared->CancelLocked();
    const bool ended = m_shared->changed.wait_for(lock, kDropWait, [this] { return m_shared->ended; });
    lock.unlock();
    if (ended)
        m_thread.join();
    else
        m_thread.detach(); // held by the destination; see the header
}

void CRecordingCopyJob::Proceed(bool replaceExisting)
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->replaceExisting = replaceExisting;
    m_shared->changed.notify_all();
}

void CRecordingCopyJob::Cancel()
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->CancelLocked();
}

CopyWait CRecordingCopyJob::WaitsFor(std::chrono::milliseconds noAnswer) const
{
    CopyWait of = CopyWait::Nothing;
    std::string path;
    bool awaiting = false;
    {
        const std::lock_guard lock(m_shared->mutex);
        of = m_shared->askedOf;
        path = m_shared->askedPath;
        awaiting = m_shared->awaitingAnswer;
    }
    if (of == CopyWait::Nothing || awaiting)
        return of;
    return CCardState::HeldFor(path) >= noAnswer ? of : CopyWait::Nothing;
}

void CRecordingCopyJob::SetLookCall(LookCall call)
{
    g_lookCall = call ? call : &::stat;
}

void CRecordingCopyJob::Run(const std::shared_ptr<Shared>& shared)
{
    ::pthread_setname_np(::pthread_self(), kThreadName);
    Outcome outcome;
    if (const std::optional<Facts> facts = shared->LookUp()) {
        Survey survey;
        for (qsizetype file = 0; file < shared->sources.size(); ++file) {
            survey.totalBytes += facts->sources[std::size_t(file)].size;
            if (facts->targets[std::size_t(file)].id.exists && !Refusal(*facts, file))
                survey.existing << file;
        }
        shared->Post([surveyed = shared->handlers.surveyed, survey] { surveyed(survey); });
        if (const std::optional<bool> replaceExisting = shared->AwaitAnswer())
            shared->CopyAll(*facts, *replaceExisting, &outcome);
        else
            outcome.cancelled = true;
    } else {
        outcome.cancelled = true;
    }
    shared->Post([finished = shared->handlers.finished, outcome] { finished(outcome); });
    const std::lock_guard lock(shared->mutex);
    shared->ended = true;
    shared->changed.notify_all();
}

std::optional<Facts> CRecordingCopyJob::Shared::LookUp()
{
    // The recordings come from one card; the targets lie on the destination's own device, which
    // may hang for reasons of its own (a network share): each is asked by a call of its own.
    CAbandonableWorker card;
    CAbandonableWorker destination;
    const CardCalls calls(*this, [&card, &destination] {
        card.Abandon();
        destination.Abandon();
    });
    Facts facts;
    std::optional<std::vector<Found>> found = LookUpAll(card, CopyWait::Card, Encoded(sources));
    if (!found)
        return std::nullopt;
    facts.sources = std::move(*found);
    // Where the card answered, its device is known: later calls under these folders are that
    // card's, whatever path led there.
    for (std::size_t file = 0; file < facts.sources.size(); ++file)
        if (facts.sources[file].id.exists)
            CCardState::Learned(Encoded(QFileInfo(sources[qsizetype(file)]).absolutePath()), facts.sources[file].id.device);
    found = LookUpAll(destination, CopyWait::Destination, Encoded(targets));
    if (!found)
        return std::nullopt;
    facts.targets = std::move(*found);
    return facts;
}

// Looks up paths, which lie on one device, through worker until that device answers; nothing
// once cancelled.
std::optional<std::vector<Found>> CRecordingCopyJob::Shared::LookUpAll(CAbandonableWorker& worker, CopyWait of,
                                                                       const std::vector<std::string>& paths)
{
    if (paths.empty())
        return std::vector<Found>();
    std::shared_ptr<std::vector<Found>> found; // the call owns what it finds, as it may outlive the job
    const Reply reply = AskUntilAnswered(of, paths.front(), [&] {
        found = std::make_shared<std::vector<Found>>();
        const auto lookUps = [found, paths] {
            for (const std::string& path : paths) {
                Found look;
                look.id = Look(path, &look.size, &look.error);
                found->push_back(look);
            }
        };
        // Not run: the device counts as silent (or the call could not run); asked again once it
        // answers.
        return worker.Run(lookUps, LookUpQuestion(paths.front())) ? CardAnswer::Answered : CardAnswer::NotAnswering;
    });
    if (reply != Reply::Answered)
        return std::nullopt;
    return *found;
}

void CRecordingCopyJob::Shared::CopyAll(const Facts& facts, bool replaceExisting, Outcome* outcome)
{
    qint64 doneBytes = 0;
    for (qsizetype file = 0; file < sources.size(); ++file) {
        if (Cancelled()) {
            outcome->cancelled = true;
            return;
        }
        const qint64 size = facts.sources[std::size_t(file)].size;
        if (std::optional<Failure> refusal = Refusal(facts, file)) {
            outcome->failures.push_back(*refusal);
            doneBytes += size;
            continue;
        }
        if (const int error = facts.sources[std::size_t(file)].error) {
            outcome->failures.push_back(Failure {file, FailureKind::ReadOrWrite, error});
            continue;
        }
        if (!replaceExisting && QFileInfo::exists(targets[file])) {
            doneBytes += size;
            continue;
        }
        Post([progress = handlers.progress, file, doneBytes] { progress(file, doneBytes); });
        const qint64 doneBefore = doneBytes;
        Failure failure {file, FailureKind::ReadOrWrite};
        switch (CopyFile(file, &doneBytes, &failure)) {
        case FileEnd::Copied:
            outcome->copied << file;
            break;
        case FileEnd::Failed:
            outcome->failures.push_back(failure);
            doneBytes = doneBefore + size;
            break;
        case FileEnd::Cancelled:
            outcome->cancelled = true;
            return;
        }
    }
}

CRecordingCopyJob::Shared::FileEnd CRecordingCopyJob::Shared::CopyFile(qsizetype file, qint64* doneBytes,
                                                                       Failure* failure)
{
    const auto failed = [failure](FailureKind kind, int error) {
        failure->kind = kind;
        failure->error = error;
        return FileEnd::Failed;
    };
    const std::string path = Encoded(sources[file]);
    // The recording, opened again should a call of it have been let go while the copy goes on.
    std::unique_ptr<CCardFile> source;
    const CardCalls calls(*this, [&source] {
        if (source)
            source->Abandon();
    });
    bool isOpen = false;
    std::optional<std::uint64_t> size; // when first opened
    const auto open = [&] {
        if (isOpen && !source->Abandoned())
            return CardAnswer::Answered;
        isOpen = false;
        if (!source || source->Abandoned()) {
            auto fresh = std::make_unique<CCardFile>();
            const std::lock_guard lock(mutex); // Cancel abandons the one in place
            if (cancelled)
                return CardAnswer::NotAnswering;
            source.swap(fresh);
        }
        std::uint64_t openedSize = 0;
        if (!source->Open(path, &openedSize))
            return source->LastAnswer();
        isOpen = true;
        size = size.value_or(openedSize);
        return CardAnswer::Answered;
    };
    // How the file ends when the card did not answer a call as asked: nothing when it did. The
    // card tells no reason for a file it cannot open or read that it listed a moment ago.
    const auto unanswered = [&failed](Reply reply) -> std::optional<FileEnd> {
        if (reply == Reply::Answered)
            return std::nullopt;
        return reply == Reply::Cancelled ? FileEnd::Cancelled : failed(FailureKind::ReadOrWrite, EIO);
    };
    if (const std::optional<FileEnd> end = unanswered(AskUntilAnswered(CopyWait::Card, path, open)))
        return *end;
    const QString& target = targets[file];
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return failed(FailureKind::FolderNotCreated, 0);
    // Until Commit the target keeps what it held; leaving early drops the partial copy.
    ReplacingFileWriter out(target);
    if (const int error = out.Open())
        return failed(FailureKind::ReadOrWrite, error);
    std::vector<unsigned char> chunk(kChunkSize);
    for (std::uint64_t offset = 0;;) {
        ssize_t got = 0;
        const auto read = [&] {
            if (const CardAnswer opened = open(); opened != CardAnswer::Answered)
                return opened;
            got = source->Read(offset, chunk.data(), chunk.size());
            return got < 0 ? source->LastAnswer() : CardAnswer::Answered;
        };
        if (const std::optional<FileEnd> end = unanswered(AskUntilAnswered(CopyWait::Card, path, read)))
            return *end;
        if (got == 0) {
            // The file ends before the size it had when opened: the card lost part of it.
            if (offset < *size)
                return failed(FailureKind::ReadOrWrite, EIO);
            break;
        }
        if (const int error = out.Write(reinterpret_cast<const char*>(chunk.data()), std::size_t(got)))
            return failed(FailureKind::ReadOrWrite, error);
        offset += std::uint64_t(got);
        *doneBytes += got;
        if (Cancelled())
            return FileEnd::Cancelled;
        Post([progress = handlers.progress, file, done = *doneBytes] { progress(file, done); });
    }
    if (const int error = out.Commit())
        return failed(FailureKind::ReadOrWrite, error);
    return FileEnd::Copied;
}
