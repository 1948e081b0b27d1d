#include "playback/RecordingReadAhead.h"

#include "platform/CardFile.h"
#include "platform/CardTimeLimits.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

namespace {

class FileOnCard : public CRecordingReadAhead::CardFile {
public:
    explicit FileOnCard(std::string path) : m_path(std::move(path)) {}
    bool Open(std::uint64_t* size) override { return m_file.Open(m_path, size); }
    std::int64_t Read(std::uint64_t offset, unsigned char* buffer, std::size_t length) override
    {
        return m_file.Read(offset, buffer, length);
    }
    CardAnswer LastAnswer() const override { return m_file.LastAnswer(); }
    bool FoundNoFile() const override { return m_file.FoundNoFile(); }
    void Abandon() override { m_file.Abandon(); }

private:
    const std::string m_path;
    // A recording let go while the card holds its call leaves that call behind: the next
    // recording's calls wait for their turn behind it rather than leave threads of their own.
    CCardFile m_file {CCardFile::Turn::BehindAbandoned};
};

std::uint64_t Seconds(double seconds, std::uint64_t byteRate)
{
    return std::uint64_t(seconds * double(byteRate));
}

} // namespace

std::unique_ptr<CRecordingReadAhead::CardFile> CRecordingReadAhead::OnCard(std::string path)
{
    return std::make_unique<FileOnCard>(std::move(path));
}

CRecordingReadAhead::Limits CRecordingReadAhead::PlayerLimits()
{
    return {CardTimeLimits::kReadHeld, CardTimeLimits::kNoAnswer, CardTimeLimits::kSilentCardAsked};
}

CRecordingReadAhead::CRecordingReadAhead(std::unique_ptr<CardFile> file, Told told, Filter filter, Limits limits,
                                         std::stop_token follows)
    : m_file(std::move(file)), m_told(std::move(told)), m_filter(std::move(filter)), m_limits(limits)
{
    m_abandonOnStop.emplace(m_stop.get_token(), std::function<void()>([this] { m_file->Abandon(); }));
    m_followsStop.emplace(std::move(follows), std::function<void()>([this] { Stop(); }));
    try {
        m_filler = std::thread([this, stop = m_stop.get_token()] { Fill(stop); });
        m_watcher = std::thread([this, stop = m_stop.get_token()] { Watch(stop); });
    } catch (const std::system_error&) {
        // Without its threads the recording cannot be read: the engine hears a failure, not a wait.
        const std::lock_guard lock(m_mutex);
        if (m_fileState == FileState::Opening)
            m_fileState = FileState::Failed;
        Changed();
    }
}

CRecordingReadAhead::~CRecordingReadAhead()
{
    Stop();
    for (std::thread* thread : {&m_filler, &m_watcher})
        if (thread->joinable())
            thread->join();
}

void CRecordingReadAhead::Stop()
{
    m_stop.request_stop(); // abandons the card call under way; every wait ends
    const std::lock_guard tell(m_tellMutex);
    m_tellingStopped = true;
}

void CRecordingReadAhead::Changed()
{
    ++m_generation;
    m_changed.notify_all();
}

// --- The card's side ---------------------------------------------------------------------

void CRecordingReadAhead::Fill(std::stop_token stop)
{
    std::unique_lock lock(m_mutex);
    if (!OpenFile(stop, lock))
        return;
    while (!stop.stop_requested()) {
        std::optional<Request> request;
        m_changed.wait(lock, stop, [&] {
            request = NextRead();
            return request.has_value() || m_fileState != FileState::Open;
        });
        if (!request)
            return; // stopped
        const std::size_t length = std::size_t(request->end - request->start);
        CallAsked();
        lock.unlock();
        std::vector<unsigned char> bytes;
        std::int64_t got = -1;
        CardAnswer answer = CardAnswer::Failed;
        Clock::duration took {};
        try {
            bytes.resize(length);
            const Clock::time_point asked = Clock::now();
            got = m_file->Read(request->start, bytes.data(), length);
            answer = m_file->LastAnswer();
            took = Clock::now() - asked;
            if (got > 0) {
                bytes.resize(std::size_t(got));
                if (m_filter)
                    m_filter(request->start, bytes.data(), bytes.size());
            }
        } catch (const std::bad_alloc&) {
            got = -1; // no room for the block: read as a failure, never thrown into an engine
        }
        lock.lock();
        if (stop.stop_requested())
            return;
        if (got < 0 && answer == CardAnswer::NotAnswering) {
            WaitForSilentCard(stop, lock);
            continue;
        }
        ++m_served.reads;
        m_served.largest = std::max(m_served.largest, length);
        if (got >= std::int64_t(kSmallRequest))
            m_cardByteRate = double(got) / std::max(std::chrono::duration<double>(took).count(), 1e-6);
        CallAnswered();
        Answered(*request, got, std::move(bytes));
        Changed();
    }
}

void CRecordingReadAhead::Answered(const Request& request, std::int64_t got, std::vector<unsigned char> bytes)
{
    if (got > 0) {
        m_failedOnce.erase(request.start);
        m_served.bytes += got;
        m_kept += bytes.size();
        m_blocks[request.start] = Block {std::move(bytes), ++m_uses};
        LevelMoved();
    } else if (got == 0) {
        m_size = request.start; // the file ends here, short of the size it had when it was opened
    } else if (m_failedOnce.erase(request.start) == 0) {
        m_failedOnce.insert(request.start); // asked once more before it counts
    } else {
        (request.forEngine ? m_failed : m_failedAhead)[request.start] = request.end;
    }
}

bool CRecordingReadAhead::OpenFile(std::stop_token stop, std::unique_lock<std::mutex>& lock)
{
    while (!stop.stop_requested()) {
        CallAsked();
        lock.unlock();
        std::uint64_t size = 0;
        const bool opened = m_file->Open(&size);
        const CardAnswer answer = m_file->LastAnswer();
        const bool noFile = !opened && m_file->FoundNoFile();
        lock.lock();
        if (stop.stop_requested())
            return false;
        if (!opened && !noFile && answer == CardAnswer::NotAnswering) {
            WaitForSilentCard(stop, lock);
            continue;
        }
        CallAnswered();
        m_size = size;
        if (opened)
            m_opened = size;
        m_fileState = opened ? FileState::Open : noFile ? FileState::NoFile : FileState::Failed;
        Changed();
        return opened;
    }
    return false;
}

void CRecordingReadAhead::WaitForSilentCard(std::stop_token stop, std::unique_lock<std::mutex>& lock)
{
    // The card is silent: its calls fail at once until its check finds it answering. It has held
    // a call past the silent limit already, so the wait counts as that long.
    const Clock::time_point heldLong = Clock::now() - m_limits.silent;
    if (!m_unansweredSince || *m_unansweredSince > heldLong)
        m_unansweredSince = heldLong;
    Changed();
    m_changed.wait_for(lock, stop, m_limits.silentCardAsked, [] { return false; });
}

void CRecordingReadAhead::CallAsked()
{
    if (!m_unansweredSince)
        m_unansweredSince = Clock::now();
    Changed();
}

void CRecordingReadAhead::CallAnswered()
{
    m_unansweredSince.reset();
}

std::optional<CRecordingReadAhead::Request> CRecordingReadAhead::NextRead()
{
    if (m_fileState != FileState::Open)
        return std::nullopt;
    if (std::optional<Request> request = EngineRequest()) {
        // The engine needs these bytes whatever the buffer holds: room is made if it can be.
        MakeRoom(std::size_t(request->end - request->start));
        return request;
    }
    return ReadAheadRequest();
}

std::optional<CRecordingReadAhead::Request> CRecordingReadAhead::EngineRequest() const
{
    for (const auto& [made, range] : m_engineWaits) {
        const std::uint64_t from = RunEnd(range.first);
        const std::uint64_t wantedEnd = std::min(range.second, m_size);
        if (from >= wantedEnd || InFailed(m_failed, from))
            continue; // served, or its read fails
        // At least a small request, as the engine reads on; asked again after a failure, only
        // what it reads, so that the failure is of its own range.
        std::uint64_t end = m_failedOnce.count(from) > 0
                                ? wantedEnd
                                : std::min(std::max<std::uint64_t>(wantedEnd, from + kSmallRequest), NextFailed(from));
        if (const auto next = m_blocks.upper_bound(from); next != m_blocks.end())
            end = std::min(end, next->first);
        return Request {from, end, true};
    }
    return std::nullopt;
}

std::optional<CRecordingReadAhead::Request> CRecordingReadAhead::ReadAheadRequest()
{
    const Marks marks = MarksNow();
    // Whole blocks once one is read ahead (below), but no longer than the card reads in half the
    // held limit: while the level dips under the low mark, a slow card's call for a block (350 ms
    // at 1.5 MB/s) would be taken for a held one.
    const auto quick = std::uint64_t(m_cardByteRate * std::chrono::duration<double>(m_limits.held).count() / 2);
    // How far ahead grows with what the engine has read, at half its pace (an engine gathers
    // seconds of its own as it opens), from the low mark to the ahead mark: a recording let go
    // a second after it opened has read little past the engine. A held recording reads to the
    // high mark at least, so that it can always be answering again; so does one on a card that
    // takes more than half the held limit for a block: kept at the low mark, its level would
    // sit there while each call (behind its partner's on the same card) nears the held limit,
    // and a card that keeps up would be taken for one that holds the pictures.
    const bool slowCard = quick < kBlockSize;
    const std::uint64_t least = m_wait == CardWait::Answering && !slowCard ? marks.low : marks.high;
    const std::uint64_t target = std::min(marks.ahead, std::max(least, m_engineBytes / 2));
    const std::uint64_t from = RunEnd(m_wanted);
    if (from >= m_size || from - m_wanted >= target || InFailed(m_failed, from) || InFailed(m_failedAhead, from))
        return std::nullopt;
    const std::size_t length = from - m_wanted < kBlockSize
                                   ? kSmallRequest
                                   : std::size_t(std::clamp<std::uint64_t>(quick, kSmallRequest, kBlockSize));
    std::uint64_t end = std::min<std::uint64_t>(from + length, NextFailed(from));
    if (const auto next = m_blocks.upper_bound(from); next != m_blocks.end())
        end = std::min(end, next->first);
    // Past the least, a request waits until it fits under the target: read ahead stays there.
    if (from - m_wanted >= least && end - m_wanted > target)
        return std::nullopt;
    if (m_kept + (end - from) > kCap && !MakeRoom(std::size_t(end - from)))
        return std::nullopt;
    return Request {from, end, false};
}

bool CRecordingReadAhead::InFailed(const std::map<std::uint64_t, std::uint64_t>& ranges, std::uint64_t offset)
{
    auto range = ranges.upper_bound(offset);
    if (range == ranges.begin())
        return false;
    --range;
    return offset < range->second;
}

std::uint64_t CRecordingReadAhead::NextFailed(std::uint64_t offset) const
{
    std::uint64_t next = m_size;
    for (const auto* ranges : {&m_failed, &m_failedAhead})
        if (const auto range = ranges->upper_bound(offset); range != ranges->end())
            next = std::min(next, range->first);
    return next;
}

bool CRecordingReadAhead::MakeRoom(std::size_t length)
{
    // What the engine reads on from, and a block behind it (engines step back a little), stay.
    const std::uint64_t keepFrom = m_wanted > kBlockSize ? m_wanted - kBlockSize : 0;
    const std::uint64_t keepTo = RunEnd(m_wanted);
    while (m_kept + length > kCap) {
        auto victim = m_blocks.end();
        for (auto block = m_blocks.begin(); block != m_blocks.end(); ++block) {
            const std::uint64_t end = block->first + block->second.bytes.size();
            const bool kept = end > keepFrom && block->first < keepTo;
            if (!kept && (victim == m_blocks.end() || block->second.lastUse < victim->second.lastUse))
                victim = block;
        }
        if (victim == m_blocks.end())
            return false;
        m_kept -= victim->second.bytes.size();
        m_blocks.erase(victim);
    }
    return true;
}

// --- The engine's side -------------------------------------------------------------------

CRecordingReadAhead::Outcome CRecordingReadAhead::WaitOpened(std::uint64_t* size)
{
    std::unique_lock lock(m_mutex);
    const std::stop_token stop = m_stop.get_token();
    m_changed.wait(lock, stop, [this] { return m_fileState != FileState::Opening || m_interrupted; });
    if (stop.stop_requested())
        return Outcome::Stopped;
    // Opened, whatever a read found since.
    if (m_opened) {
        *size = *m_opened;
        return Outcome::Done;
    }
    switch (m_fileState) {
    case FileState::NoFile: return Outcome::NoFile;
    case FileState::Failed: return Outcome::Failed;
    case FileState::Opening:
    case FileState::Open: break;
    }
    return Outcome::Interrupted;
}

CRecordingReadAhead::Result CRecordingReadAhead::Read(std::uint64_t offset, unsigned char* buffer, std::size_t length)
{
    std::unique_lock lock(m_mutex);
    const std::stop_token stop = m_stop.get_token();
    // While it waits, the filler asks the card for what it misses before anything else.
    const std::uint64_t waitMade = ++m_engineWaitsMade;
    struct Waiting {
        CRecordingReadAhead& self;
        std::uint64_t made;
        bool starving = false; // counted among the engine's waits for the card
        ~Waiting()
        {
            self.m_engineWaits.erase(made);
            if (starving)
                self.StarvingEnds();
        }
    } waiting {*this, waitMade};
    for (;;) {
        if (stop.stop_requested())
            return {Outcome::Stopped};
        if (m_interrupted)
            return {Outcome::Interrupted};
        if (m_fileState == FileState::NoFile || m_fileState == FileState::Failed)
            return {Outcome::Failed};
        // What it misses: all of it while the file opens.
        std::pair<std::uint64_t, std::uint64_t> missing {offset, offset + length};
        if (m_fileState == FileState::Open) {
            if (offset >= m_size)
                return {Outcome::Done, 0};
            const std::size_t wanted = std::size_t(std::min<std::uint64_t>(length, m_size - offset));
            const std::size_t copied = CopyKept(offset, buffer, wanted);
            if (m_wanted != offset + copied) {
                m_wanted = offset + copied;
                Changed(); // the filler reads on from here, and the level moved
            }
            if (copied == wanted) {
                m_engineBytes += copied;
                LevelMoved();
                return {Outcome::Done, copied};
            }
            // Only the engine's read of a range that failed fails; the bytes before it are served.
            if (InFailed(m_failed, offset + copied)) {
                m_engineBytes += copied;
                return copied > 0 ? Result {Outcome::Done, copied} : Result {Outcome::Failed};
            }
            missing = {offset + copied, offset + wanted};
        }
        if (m_engineWaits[waitMade] != missing) {
            m_engineWaits[waitMade] = missing;
            Changed();
        }
        if (m_started && !waiting.starving) {
            waiting.starving = true;
            StarvingBegins();
        }
        const std::uint64_t seen = m_generation;
        m_changed.wait(lock, stop, [&] { return m_generation != seen; });
    }
}

std::size_t CRecordingReadAhead::CopyKept(std::uint64_t offset, unsigned char* buffer, std::size_t length)
{
    std::size_t copied = 0;
    while (copied < length) {
        const std::uint64_t at = offset + copied;
        auto block = m_blocks.upper_bound(at);
        if (block == m_blocks.begin())
            break;
        --block;
        const std::vector<unsigned char>& bytes = block->second.bytes;
        if (at >= block->first + bytes.size())
            break;
        const std::size_t from = std::size_t(at - block->first);
        const std::size_t n = std::min(length - copied, bytes.size() - from);
        std::memcpy(buffer + copied, bytes.data() + from, n);
        block->second.lastUse = ++m_uses;
        copied += n;
    }
    return copied;
}

void CRecordingReadAhead::Interrupt(bool on)
{
    const std::lock_guard lock(m_mutex);
    m_interrupted = on;
    Changed();
}

void CRecordingReadAhead::SetLength(std::chrono::milliseconds length)
{
    const std::lock_guard lock(m_mutex);
    if (length.count() > 0 && m_size > 0)
        m_byteRate = std::max<std::uint64_t>(1, m_size * 1000 / std::uint64_t(length.count()));
    Changed();
}

void CRecordingReadAhead::FirstPictureShown()
{
    const std::lock_guard lock(m_mutex);
    m_started = true;
    const std::uint64_t level = LevelLocked();
    const std::uint64_t low = MarksNow().low;
    const std::chrono::duration<double> toLow(double(low - std::min(level, low)) / m_cardByteRate);
    if (level < low && !ReachesTheEnd() && toLow >= m_limits.held) {
        // Held now, before the pictures move, as if the engine had waited the held limit.
        m_starvedFor = std::max<Clock::duration>(m_starvedFor, m_limits.held);
        Changed();
    }
}

// --- The level and the card's wait -------------------------------------------------------

std::uint64_t CRecordingReadAhead::RunEnd(std::uint64_t offset) const
{
    std::uint64_t end = offset;
    auto block = m_blocks.upper_bound(offset);
    if (block != m_blocks.begin())
        --block;
    for (; block != m_blocks.end() && block->first <= end; ++block)
        end = std::max<std::uint64_t>(end, block->first + block->second.bytes.size());
    return end;
}

std::uint64_t CRecordingReadAhead::LevelLocked() const
{
    return RunEnd(m_wanted) - m_wanted;
}

bool CRecordingReadAhead::ReachesTheEnd() const
{
    if (m_fileState != FileState::Open)
        return false;
    const std::uint64_t end = RunEnd(m_wanted);
    return end >= m_size || InFailed(m_failed, end) || InFailed(m_failedAhead, end);
}

void CRecordingReadAhead::LevelMoved()
{
    // A card that answers each call in time may still give the engine less than it plays: it
    // starves until what is read ahead of it is back over the low mark.
    if (LevelLocked() >= MarksNow().low || ReachesTheEnd()) {
        m_starvedFor = Clock::duration::zero();
        if (m_starvingSince)
            m_starvingSince = Clock::now(); // a wait going on counts from here
    }
}

void CRecordingReadAhead::StarvingBegins()
{
    if (m_starvingReads++ == 0) {
        m_starvingSince = Clock::now();
        Changed(); // the watch counts the wait
    }
}

void CRecordingReadAhead::StarvingEnds()
{
    if (--m_starvingReads == 0) {
        m_starvedFor += Clock::now() - *m_starvingSince;
        m_starvingSince.reset();
        Changed();
    }
}

CRecordingReadAhead::Marks CRecordingReadAhead::MarksNow() const
{
    Marks marks;
    marks.low = std::max<std::uint64_t>(kBlockSize, Seconds(kLowSeconds, m_byteRate));
    marks.high = std::max<std::uint64_t>(2 * kBlockSize, Seconds(kHighSeconds, m_byteRate));
    marks.ahead = std::max<std::uint64_t>(marks.high + 2 * kBlockSize, Seconds(kAheadSeconds, m_byteRate));
    // Room for a block behind the engine and one on its way.
    marks.ahead = std::min<std::uint64_t>(marks.ahead, kCap - 2 * kBlockSize);
    marks.high = std::min(marks.high, marks.ahead);
    marks.low = std::min(marks.low, marks.high);
    return marks;
}

CardWait CRecordingReadAhead::Due(Clock::time_point now, std::optional<Clock::time_point>* reconsiderAt) const
{
    if (m_fileState == FileState::NoFile || m_fileState == FileState::Failed)
        return CardWait::Answering; // nothing more to wait for: the engine hears the failure
    const Marks marks = MarksNow();
    const std::uint64_t level = LevelLocked();
    const bool end = ReachesTheEnd();
    const bool low = level < marks.low && !end;
    const bool refilled = level >= marks.high || end;
    const Clock::duration heldFor = m_unansweredSince ? now - *m_unansweredSince : Clock::duration::zero();
    const Clock::duration starvedFor = m_starvedFor + (m_starvingSince ? now - *m_starvingSince : Clock::duration::zero());
    switch (m_wait) {
    case CardWait::Answering: {
        if (!low || (!m_unansweredSince && !m_starvingSince && starvedFor < m_limits.held))
            return CardWait::Answering;
        if (heldFor >= m_limits.silent)
            return CardWait::Silent;
        if (std::max(heldFor, starvedFor) >= m_limits.held)
            return CardWait::Held;
        // Whichever reaches the limit first: the call under way, or the engine's waits.
        Clock::time_point first = Clock::time_point::max();
        if (m_unansweredSince)
            first = *m_unansweredSince + m_limits.held;
        if (m_starvingSince)
            first = std::min(first, *m_starvingSince + (m_limits.held - m_starvedFor));
        *reconsiderAt = first;
        return CardWait::Answering;
    }
    case CardWait::Held:
        // Held at the start, a recording answers again once the low mark is read ahead.
        if (refilled || (!m_started && !low))
            return CardWait::Answering;
        if (m_unansweredSince && heldFor >= m_limits.silent)
            return CardWait::Silent;
        if (m_unansweredSince)
            *reconsiderAt = *m_unansweredSince + m_limits.silent;
        return CardWait::Held;
    case CardWait::Silent:
        return refilled ? CardWait::Answering : CardWait::Silent;
    }
    return m_wait;
}

void CRecordingReadAhead::Watch(std::stop_token stop)
{
    std::unique_lock lock(m_mutex);
    while (!stop.stop_requested()) {
        std::optional<Clock::time_point> reconsiderAt;
        const CardWait due = Due(Clock::now(), &reconsiderAt);
        if (due != m_wait) {
            // Told in order: a wait that went past the silent limit at once was held first.
            m_wait = m_wait == CardWait::Answering && due == CardWait::Silent ? CardWait::Held : due;
            const CardWait tell = m_wait;
            lock.unlock();
            {
                const std::lock_guard telling(m_tellMutex);
                if (!m_tellingStopped && m_told)
                    m_told(tell);
            }
            lock.lock();
            continue;
        }
        // The start is over once the low mark is read ahead while answering, or the engine has
        // had the ahead mark's worth (a card slower than the recording from its start on).
        if (!m_started && m_wait == CardWait::Answering) {
            const Marks marks = MarksNow();
            m_started = LevelLocked() >= marks.low || m_engineBytes >= marks.ahead;
        }
        const std::uint64_t seen = m_generation;
        const auto changed = [&] { return m_generation != seen; };
        if (reconsiderAt)
            m_changed.wait_until(lock, stop, *reconsiderAt, changed);
        else
            m_changed.wait(lock, stop, changed);
    }
}

std::uint64_t CRecordingReadAhead::Level() const
{
    const std::lock_guard lock(m_mutex);
    return LevelLocked();
}

CardWait CRecordingReadAhead::Wait() const
{
    const std::lock_guard lock(m_mutex);
    return m_wait;
}

CRecordingReadAhead::Served CRecordingReadAhead::Reads() const
{
    const std::lock_guard lock(m_mutex);
    return m_served;
}
