#include "playback/VlcFileSource.h"

#include "platform/CardState.h"
#include "platform/CardTimeLimits.h"

#include <algorithm>
#include <limits>
#include <system_error>

namespace {

using SteadyClock = std::chrono::steady_clock;

// What one opening of the media reads from; the library uses it from one thread at a time.
struct Stream {
    std::shared_ptr<CCardBlockFile> file;
    std::uint64_t offset = 0;
    std::uint64_t size = 0; // when it was opened
    CVlcFileSource* source = nullptr;
};

// The library asking nothing of the card for this long, the source asks it itself, while
// Unanswered was asked within kWatched; it looks four times as often.
constexpr auto kCheckAfter = CardTimeLimits::kLibraryQuiet;
constexpr auto kCheckLooks = kCheckAfter / 4;
constexpr auto kWatched = CardTimeLimits::kFollowed;
// The check reads a page, beyond what the system may have read ahead of the library (it
// answers that from memory, which tells nothing of the card), and each time a page further.
constexpr std::size_t kCheckSize = 4096;
constexpr std::uint64_t kCheckLead = 1024 * 1024;
constexpr std::uint64_t kCheckStep = 256 * 1024;

} // namespace

CVlcFileSource::CVlcFileSource(std::string utf8Path, std::function<void()> onStopped,
                               std::function<void(CardWait)> onCardWait)
    : m_path(std::move(utf8Path)), m_onStopped(std::move(onStopped)), m_onCardWait(std::move(onCardWait))
{
    if (m_onCardWait)
        m_cardWait = std::make_unique<CCardWaitWatch>(CCardWaitWatch::PlayerLimits(), [this](CardWait wait) {
            std::lock_guard lock(m_cardWaitMutex);
            if (m_cardWaitTold)
                m_onCardWait(wait);
        });
    try {
        m_checkThread = std::thread([this] { CheckTheCard(); });
    } catch (const std::system_error&) {
        // The recording plays all the same; only a card silent under a recording without sound
        // is told later, once the library asks it again.
    }
}

CVlcFileSource::~CVlcFileSource()
{
    {
        std::lock_guard lock(m_checkMutex);
        m_ending = true;
    }
    AbandonReads(); // a check the card holds returns at once
    m_checkWake.notify_all();
    if (m_checkThread.joinable())
        m_checkThread.join();
}

void CVlcFileSource::AbandonReads()
{
    {
        // The halted recording's reads come back at once: that is no answer of the card's.
        std::lock_guard lock(m_cardWaitMutex);
        m_cardWaitTold = false;
    }
    std::lock_guard lock(m_filesMutex);
    m_abandoned = true;
    for (const std::weak_ptr<CCardBlockFile>& open : m_files)
        if (const std::shared_ptr<CCardBlockFile> file = open.lock())
            file->Abandon();
    m_files.clear();
    if (const std::shared_ptr<CCardFile> check = m_checkFileOpen.lock())
        check->Abandon();
}

void CVlcFileSource::ReadAgain()
{
    {
        std::lock_guard lock(m_cardWaitMutex);
        m_cardWaitTold = true;
    }
    std::lock_guard lock(m_filesMutex);
    m_abandoned = false;
}

libvlc_media_t* CVlcFileSource::NewMedia(libvlc_instance_t* instance)
{
    return libvlc_media_new_callbacks(instance, &CVlcFileSource::Open, &CVlcFileSource::Read, &CVlcFileSource::Seek,
                                      &CVlcFileSource::Close, this);
}

int CVlcFileSource::Open(void* source, void** stream, std::uint64_t* size)
{
    auto* self = static_cast<CVlcFileSource*>(source);
    auto file = std::make_shared<CCardBlockFile>(self->m_path, CBlockReader::Filter {},
                                                 static_cast<CCardBlockFile::CallWatch*>(self));
    {
        // A stream the halted player opens late would hold its stop as much as one it had.
        std::lock_guard lock(self->m_filesMutex);
        if (self->m_abandoned)
            return -1;
        std::erase_if(self->m_files, [](const std::weak_ptr<CCardBlockFile>& open) { return open.expired(); });
        self->m_files.push_back(file);
    }
    std::uint64_t bytes = 0;
    if (!file->Open(&bytes)) {
        // A file that is not there, or cannot be opened, the library reports itself.
        if (file->LastAnswer() == CardAnswer::NotAnswering && !file->Abandoned())
            self->StopReading(ReadState::NotAnswering);
        return -1;
    }
    *stream = new Stream {std::move(file), 0, bytes, self};
    *size = bytes;
    {
        std::lock_guard lock(self->m_filesMutex);
        ++self->m_streamsOpen;
        self->m_size = bytes;
    }
    return 0;
}

ssize_t CVlcFileSource::Read(void* opened, unsigned char* buffer, size_t length)
{
    auto* stream = static_cast<Stream*>(opened);
    CVlcFileSource& source = *stream->source;
    const std::int64_t got = stream->file->Read(stream->offset, buffer, length);
    if (got < 0 && stream->file->Abandoned())
        return -1; // the player is halting this recording: no error of its own
    // Either way the library ends the stream there.
    if (got < 0 && stream->file->LastAnswer() == CardAnswer::NotAnswering) {
        source.StopReading(ReadState::NotAnswering);
        return -1;
    }
    if (got < 0 || (got == 0 && length > 0 && stream->offset < stream->size)) {
        source.StopReading(ReadState::Failed);
        return -1;
    }
    stream->offset += std::uint64_t(got);
    return ssize_t(got);
}

void CVlcFileSource::ReadServed(std::uint64_t offset, std::size_t length, std::int64_t got)
{
    {
        std::lock_guard lock(m_requestsMutex);
        m_readUpTo = offset + length;
    }
    CountRequest(length, got);
}

void CVlcFileSource::CountRequest(std::size_t length, std::int64_t got)
{
    ++m_reads;
    if (got > 0)
        m_bytes += got;
    std::size_t largest = m_largest.load();
    while (length > largest && !m_largest.compare_exchange_weak(largest, length)) {
    }
}

void CVlcFileSource::Asked()
{
    if (m_cardWait)
        m_cardWait->Asked();
    std::lock_guard lock(m_requestsMutex);
    if (m_requestsWaiting++ == 0)
        m_lastAnswer = SteadyClock::now();
}

void CVlcFileSource::Answered()
{
    // An abandoned request comes back at once without the card's answer: its stream is
    // going, and nothing waits for the card any more.
    if (m_cardWait)
        m_cardWait->Answered();
    std::lock_guard lock(m_requestsMutex);
    --m_requestsWaiting;
    m_lastAnswer = SteadyClock::now();
}

std::chrono::milliseconds CVlcFileSource::Unanswered()
{
    {
        std::lock_guard lock(m_requestsMutex);
        m_watchedAt = SteadyClock::now();
    }
    {
        std::lock_guard lock(m_filesMutex);
        if (m_abandoned)
            return std::chrono::milliseconds(0);
    }
    return CCardState::HeldFor(m_path);
}

void CVlcFileSource::CheckTheCard()
{
    std::unique_lock lock(m_checkMutex);
    while (!m_checkWake.wait_for(lock, kCheckLooks, [this] { return m_ending; })) {
        const std::optional<std::uint64_t> offset = CheckDue();
        if (!offset)
            continue;
        lock.unlock();
        if (CCardFile* file = CheckFile()) {
            unsigned char page[kCheckSize];
            Asked();
            const ssize_t got = file->Read(*offset, page, kCheckSize);
            Answered();
            CountRequest(kCheckSize, got);
        }
        lock.lock();
    }
    m_checkFile.reset(); // closes on its own thread
}

CCardFile* CVlcFileSource::CheckFile()
{
    if (m_checkFile && !m_checkFile->Abandoned())
        return m_checkFile.get();
    auto file = std::make_shared<CCardFile>();
    {
        std::lock_guard lock(m_filesMutex);
        if (m_abandoned)
            return nullptr;
        m_checkFileOpen = file;
    }
    m_checkFile = file;
    std::uint64_t size = 0;
    Asked();
    const bool opened = file->Open(m_path, &size);
    Answered();
    if (!opened)
        m_checkFile.reset();
    return m_checkFile.get();
}

std::optional<std::uint64_t> CVlcFileSource::CheckDue()
{
    std::uint64_t size = 0;
    {
        std::lock_guard lock(m_filesMutex);
        if (m_abandoned || m_streamsOpen == 0)
            return std::nullopt;
        size = m_size;
    }
    std::lock_guard lock(m_requestsMutex);
    const SteadyClock::time_point now = SteadyClock::now();
    if (m_requestsWaiting > 0 || now - m_lastAnswer < kCheckAfter || now - m_watchedAt > kWatched)
        return std::nullopt;
    // Where the library has not read yet; once past the end, from the start of that again.
    const std::uint64_t unread = m_readUpTo + kCheckLead;
    if (unread + kCheckSize > size)
        return std::nullopt; // the library has all it needs of the card
    if (m_nextCheck < unread || m_nextCheck + kCheckSize > size)
        m_nextCheck = unread;
    const std::uint64_t offset = m_nextCheck;
    m_nextCheck += kCheckStep;
    return offset;
}

int CVlcFileSource::Seek(void* opened, std::uint64_t offset)
{
    if (offset > std::uint64_t(std::numeric_limits<off_t>::max()))
        return -1;
    static_cast<Stream*>(opened)->offset = offset; // past the end, reads find the end
    return 0;
}

void CVlcFileSource::StopReading(ReadState why)
{
    ReadState reading = ReadState::Reading;
    if (m_state.compare_exchange_strong(reading, why) && m_onStopped)
        m_onStopped();
}

void CVlcFileSource::Close(void* opened)
{
    auto* stream = static_cast<Stream*>(opened);
    {
        std::lock_guard lock(stream->source->m_filesMutex);
        --stream->source->m_streamsOpen;
    }
    delete stream; // the file closes on its own thread
}
