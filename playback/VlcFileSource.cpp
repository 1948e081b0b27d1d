#include "playback/VlcFileSource.h"

#include "playback/BlockReader.h"

#include <algorithm>
#include <limits>

namespace {

using SteadyClock = std::chrono::steady_clock;

// What one opening of the media reads from; the library uses it from one thread at a time.
struct Stream {
    std::shared_ptr<CCardFile> file;
    std::uint64_t offset = 0;
    std::uint64_t size = 0; // when it was opened
    CVlcFileSource* source = nullptr;
    CBlockReader reader; // reads file
};

// The library asking nothing of the card for this long, the source asks it itself, while
// Unanswered was asked within kWatched; it looks four times as often.
constexpr auto kCheckAfter = std::chrono::milliseconds(500);
constexpr auto kCheckLooks = kCheckAfter / 4;
constexpr auto kWatched = std::chrono::milliseconds(1000);
// The check reads a page, beyond what the system may have read ahead of the library (it
// answers that from memory, which tells nothing of the card), and each time a page further.
constexpr std::size_t kCheckSize = 4096;
constexpr std::uint64_t kCheckLead = 1024 * 1024;
constexpr std::uint64_t kCheckStep = 256 * 1024;

} // namespace

CVlcFileSource::CVlcFileSource(std::string utf8Path, std::function<void()> onReadError)
    : m_path(std::move(utf8Path)), m_onReadError(std::move(onReadError)), m_checkThread([this] { CheckTheCard(); })
{
}

CVlcFileSource::~CVlcFileSource()
{
    {
        std::lock_guard lock(m_checkMutex);
        m_ending = true;
    }
    AbandonReads(); // a check the card holds returns at once
    m_checkWake.notify_all();
    m_checkThread.join();
}

void CVlcFileSource::AbandonReads()
{
    std::lock_guard lock(m_filesMutex);
    m_abandoned = true;
    for (const std::weak_ptr<CCardFile>& open : m_files)
        if (const std::shared_ptr<CCardFile> file = open.lock())
            file->Abandon();
    m_files.clear();
}

void CVlcFileSource::ReadAgain()
{
    std::lock_guard lock(m_filesMutex);
    m_abandoned = false;
}

libvlc_media_t* CVlcFileSource::NewMedia(libvlc_instance_t* instance)
{
    return libvlc_media_new_callbacks(instance, &CVlcFileSource::Open, &CVlcFileSource::Read, &CVlcFileSource::Seek,
                                      &CVlcFileSource::Close, this);
}

std::shared_ptr<CCardFile> CVlcFileSource::OpenFile(std::uint64_t* size)
{
    auto file = std::make_shared<CCardFile>();
    {
        // A stream the halted player opens late would hold its stop as much as one it had.
        std::lock_guard lock(m_filesMutex);
        if (m_abandoned)
            return nullptr;
        std::erase_if(m_files, [](const std::weak_ptr<CCardFile>& open) { return open.expired(); });
        m_files.push_back(file);
    }
    Asked();
    const bool opened = file->Open(m_path, size);
    Answered();
    return opened ? file : nullptr;
}

int CVlcFileSource::Open(void* source, void** stream, std::uint64_t* size)
{
    auto* self = static_cast<CVlcFileSource*>(source);
    std::uint64_t bytes = 0;
    std::shared_ptr<CCardFile> file = self->OpenFile(&bytes);
    if (!file)
        return -1;
    CCardFile* card = file.get();
    CBlockReader reader(
        [self, card](std::uint64_t offset, unsigned char* buffer, std::size_t length) {
            return std::int64_t(self->Request(*card, offset, buffer, length, true));
        },
        bytes);
    *stream = new Stream {std::move(file), 0, bytes, self, std::move(reader)};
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
    const std::int64_t got = stream->reader.Read(stream->offset, buffer, length);
    if (got < 0 && stream->file->Abandoned())
        return -1; // the player is halting this recording: no error of its own
    if (got < 0 || (got == 0 && length > 0 && stream->offset < stream->size)) {
        source.Fail();
        return -1; // the library ends the stream there
    }
    stream->offset += std::uint64_t(got);
    return ssize_t(got);
}

ssize_t CVlcFileSource::Request(CCardFile& file, std::uint64_t offset, unsigned char* buffer, std::size_t length,
                                bool byLibrary)
{
    Asked();
    const ssize_t got = file.Read(offset, buffer, length);
    Answered();
    if (byLibrary) {
        std::lock_guard lock(m_requestsMutex);
        m_readUpTo = offset + length;
    }
    ++m_reads;
    if (got > 0)
        m_bytes += got;
    std::size_t largest = m_largest.load();
    while (length > largest && !m_largest.compare_exchange_weak(largest, length)) {
    }
    return got;
}

void CVlcFileSource::Asked()
{
    std::lock_guard lock(m_requestsMutex);
    if (m_requestsWaiting++ == 0)
        m_lastAnswer = SteadyClock::now();
}

void CVlcFileSource::Answered()
{
    // An abandoned request comes back at once without the card's answer: its stream is
    // going, and nothing waits for the card any more.
    std::lock_guard lock(m_requestsMutex);
    --m_requestsWaiting;
    m_lastAnswer = SteadyClock::now();
}

std::chrono::milliseconds CVlcFileSource::Unanswered()
{
    std::lock_guard lock(m_requestsMutex);
    const SteadyClock::time_point now = SteadyClock::now();
    m_watchedAt = now;
    if (m_requestsWaiting == 0)
        return std::chrono::milliseconds(0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastAnswer);
}

void CVlcFileSource::CheckTheCard()
{
    std::unique_lock lock(m_checkMutex);
    while (!m_checkWake.wait_for(lock, kCheckLooks, [this] { return m_ending; })) {
        const std::optional<std::uint64_t> offset = CheckDue();
        if (!offset)
            continue;
        lock.unlock();
        if (!m_checkFile || m_checkFile->Abandoned()) {
            std::uint64_t size = 0;
            m_checkFile = OpenFile(&size);
        }
        unsigned char page[kCheckSize];
        if (m_checkFile)
            Request(*m_checkFile, *offset, page, kCheckSize, false);
        lock.lock();
    }
    m_checkFile.reset(); // closes on its own thread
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

void CVlcFileSource::Fail()
{
    if (!m_readFailed.exchange(true) && m_onReadError)
        m_onReadError();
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
