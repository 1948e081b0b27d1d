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

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include <sys/stat.h>

namespace {

constexpr std::size_t kChunkSize = 1 << 20;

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

// What the survey's look-ups found. The look-up call owns it, as it may outlive the job.
struct Facts {
    std::vector<FileId> sources;
    std::vector<qint64> sizes;
    std::vector<int> sourceErrors; // errno of a source that could not be looked up
    std::vector<FileId> targets;
};

FileId Look(const std::string& path, qint64* size = nullptr, int* error = nullptr)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (error)
            *error = errno;
        return {};
    }
    if (size)
        *size = st.st_size;
    return {st.st_dev, st.st_ino, true};
}

std::vector<std::string> Encoded(const QStringList& paths)
{
    std::vector<std::string> encoded;
    for (const QString& path : paths)
        encoded.push_back(QFile::encodeName(path).toStdString());
    return encoded;
}

// Why sources[file] may not be copied to its target: the target is that recording itself or
// another of the selected ones, which the copy would destroy. Nothing when it may.
std::optional<CRecordingCopyJob::Failure> Refusal(const Facts& facts, qsizetype file)
{
    using Kind = RecordingCopyFailureKind;
    const FileId& target = facts.targets[std::size_t(file)];
    if (target.Is(facts.sources[std::size_t(file)]))
        return CRecordingCopyJob::Failure {file, Kind::OntoItself};
    for (std::size_t other = 0; other < facts.sources.size(); ++other)
        if (target.Is(facts.sources[other]))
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
    std::optional<std::chrono::steady_clock::time_point> cardAskedAt; // the card's call under way began

    // Runs call, which waits on the card: until it returns, the card counts as not having
    // answered since it began (CardUnanswered).
    template <class Call>
    auto AskCard(Call call)
    {
        class Asked {
        public:
            explicit Asked(Shared& shared) : m_shared(shared)
            {
                const std::lock_guard lock(m_shared.mutex);
                m_shared.cardAskedAt = std::chrono::steady_clock::now();
            }
            ~Asked()
            {
                const std::lock_guard lock(m_shared.mutex);
                m_shared.cardAskedAt.reset();
            }
            Asked(const Asked&) = delete;
            Asked& operator=(const Asked&) = delete;

        private:
            Shared& m_shared;
        } asked(*this);
        return call();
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

std::chrono::milliseconds CRecordingCopyJob::CardUnanswered() const
{
    const std::lock_guard lock(m_shared->mutex);
    if (!m_shared->cardAskedAt)
        return std::chrono::milliseconds(0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - *m_shared->cardAskedAt);
}

void CRecordingCopyJob::Run(const std::shared_ptr<Shared>& shared)
{
    Outcome outcome;
    if (const std::optional<Facts> facts = shared->LookUp()) {
        Survey survey;
        for (qsizetype file = 0; file < shared->sources.size(); ++file) {
            survey.totalBytes += facts->sizes[std::size_t(file)];
            if (facts->targets[std::size_t(file)].exists && !Refusal(*facts, file))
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
    auto facts = std::make_shared<Facts>();
    CAbandonableWorker card;
    const CardCalls calls(*this, [&card] { card.Abandon(); });
    // The recordings come from one card; asking for the first again is that card's check.
    CAbandonableWorker::CardQuestion question;
    if (!sources.isEmpty()) {
        const std::string first = QFile::encodeName(sources.front()).toStdString();
        question = {first, [first] { Look(first); }};
    }
    const auto lookUps = [facts, sources = Encoded(sources), targets = Encoded(targets)] {
        for (const std::string& source : sources) {
            qint64 size = 0;
            int error = 0;
            facts->sources.push_back(Look(source, &size, &error));
            facts->sizes.push_back(size);
            facts->sourceErrors.push_back(error);
        }
        for (const std::string& target : targets)
            facts->targets.push_back(Look(target));
    };
    const bool answered = AskCard([&] { return card.Run(lookUps, std::nullopt, std::move(question)); });
    if (!answered)
        return std::nullopt;
    return *facts;
}

void CRecordingCopyJob::Shared::CopyAll(const Facts& facts, bool replaceExisting, Outcome* outcome)
{
    qint64 doneBytes = 0;
    for (qsizetype file = 0; file < sources.size(); ++file) {
        if (Cancelled()) {
            outcome->cancelled = true;
            return;
        }
        const qint64 size = facts.sizes[std::size_t(file)];
        if (std::optional<Failure> refusal = Refusal(facts, file)) {
            outcome->failures.push_back(*refusal);
            doneBytes += size;
            continue;
        }
        if (const int error = facts.sourceErrors[std::size_t(file)]) {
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
    CCardFile source;
    const CardCalls calls(*this, [&source] { source.Abandon(); });
    std::uint64_t size = 0;
    // The card tells no reason for a file it cannot open or read that it listed a moment ago.
    if (!AskCard([&] { return source.Open(QFile::encodeName(sources[file]).toStdString(), &size); }))
        return Cancelled() ? FileEnd::Cancelled : failed(FailureKind::ReadOrWrite, EIO);
    const QString& target = targets[file];
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return failed(FailureKind::FolderNotCreated, 0);
    // Until Commit the target keeps what it held; leaving early drops the partial copy.
    ReplacingFileWriter out(target);
    if (const int error = out.Open())
        return failed(FailureKind::ReadOrWrite, error);
    std::vector<unsigned char> chunk(kChunkSize);
    for (std::uint64_t offset = 0;;) {
        const ssize_t got = AskCard([&] { return source.Read(offset, chunk.data(), chunk.size()); });
        if (got < 0)
            return Cancelled() ? FileEnd::Cancelled : failed(FailureKind::ReadOrWrite, EIO);
        if (got == 0) {
            // The file ends before the size it had when opened: the card lost part of it.
            if (offset < size)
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
