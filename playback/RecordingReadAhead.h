#pragma once
// The one caller of the card for one opened recording. A thread of its own opens the file and
// fills a bounded buffer forward from where the media engine last read (a few seconds of the
// recording at its byte rate, capped in bytes); the engine's reads take their bytes from that
// buffer and wait only for bytes not read yet, a wait that the recording's stop, or an
// interrupt of the engine's own (a flush), ends at once. So no engine thread is ever inside a
// card call: a pause, a seek, a step or a close is carried out at once, whatever the card does.
//
// How the card stands with the recording is told from the level of the buffer, once each
// change, in order (CardWait):
//   Held      what is read ahead of the engine is under the low mark (about a second of the
//             recording) and a card call has waited kReadHeld, or the engine's reads for bytes
//             not read yet (once its start is over) have waited that long in all since the low
//             mark was last read ahead: the pictures are about to run out, or have (a card
//             slower than the recording answers each call in time, and still starves the
//             engine). An engine reads ahead of its pictures, so a short wait of its own while
//             the card answers is none of theirs;
//   Silent    a card call has waited kNoAnswer (after Held);
//   Answering what is read ahead is back over the high mark (about two seconds), or reaches the
//             file's end.
// A slow call with enough read ahead is no wait at all. A card that is silent (CCardState: its
// calls fail at once) is asked again every kSilentCardAsked; the recording waits meanwhile.
//
// At its start a recording waits on the card's calls alone: the engine gathers its header, its
// index and its first pictures in a few jumps while little can be read ahead, which is no
// starving. Held then lasts until the low mark is read ahead, no longer. The start is over once
// the low mark was reached while answering, or the engine had the ahead mark's worth of bytes
// (a card slower than the recording from its start on), or its first picture is shown
// (FirstPictureShown). With less than the low mark read ahead then, the pictures would run out
// within a second: a card that cannot bring the rest within the held limit holds the recording
// at once, on its first picture, until the high mark is read ahead, rather than let it play a
// moment and stand; a quicker one reads on.
//
// The engine's waiting read is asked of the card first, in a request of its size; blocks are
// read ahead only past it, small ones while less than a block is read ahead (so that a jump of
// the engine waits for little), whole blocks from there on, or what a slow card reads in half the
// held limit. How far ahead grows with what the engine has read, at half its pace, from the low
// mark to the ahead mark (a held recording reads to the high mark), and a block is asked only
// where it fits under that: a recording let go a second after it opened has not read seconds
// ahead.
//
// A failed read belongs to its range: a request that fails is asked once more, and a range that
// fails twice is not read ahead into again; the engine's read of it is asked in a request of its
// own, and only when that fails twice too does the engine's read of that range fail. Reads
// elsewhere are served as ever. A file cut short of the size it had when opened ends there.
//
// A read seldom asked for far from the last is served from what is kept (the AVI splitter reads
// the header, then the index at the file's end, then the start again): blocks behind the engine
// stay while the buffer has room.
//
// A recording's stop is one std::stop_source, requested by Stop or by the stop it follows (the
// recording's, as the player that let it go requested it): the card call under way is abandoned
// (its thread left behind to come back when the card answers), every wait ends, nothing more is
// told, and reads fail from then on. The destructor stops and joins the read-ahead's threads, which never
// wait for the card once stopped.

#include "platform/CardAnswer.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

class CRecordingReadAhead {
public:
    // The recording's file as the read-ahead asks the card for it: through a CCardFile in the
    // program (OnCard); tests put in a card of their own. Used from the read-ahead's thread only,
    // but for Abandon, which may come from any thread and makes the call under way, and every
    // later one, fail at once.
    class CardFile {
    public:
        virtual ~CardFile() = default;
        virtual bool Open(std::uint64_t* size) = 0;
        // As pread: the count read, 0 at the end, -1 on failure (LastAnswer tells which kind).
        virtual std::int64_t Read(std::uint64_t offset, unsigned char* buffer, std::size_t length) = 0;
        virtual CardAnswer LastAnswer() const = 0;
        virtual bool FoundNoFile() const = 0;
        virtual void Abandon() = 0;
    };
    static std::unique_ptr<CardFile> OnCard(std::string path);

    // Sees the bytes of each block read before they are served (start: where they lie in the file).
    using Filter = std::function<void(std::uint64_t start, unsigned char* bytes, std::size_t size)>;
    // Told each change of CardWait, from a thread of the read-ahead's; never once Stop returned.
    using Told = std::function<void(CardWait)>;

    struct Limits {
        std::chrono::milliseconds held;
        std::chrono::milliseconds silent;
        std::chrono::milliseconds silentCardAsked;
    };
    // The card's limits for a playing recording (CardTimeLimits).
    static Limits PlayerLimits();

    // How much is read ahead: the marks and the target in seconds of the recording at its byte
    // rate (size / length; kAssumedByteRate until the length is known), each at least a few
    // blocks, the whole at most kCap bytes.
    static constexpr std::size_t kBlockSize = 512 * 1024;
    // A request while less than a block is read ahead (as the library's prefetch asks).
    static constexpr std::size_t kSmallRequest = 128 * 1024;
    static constexpr std::size_t kCap = 8 * 1024 * 1024;
    static constexpr std::uint64_t kAssumedByteRate = 1024 * 1024; // 8 Mb/s, a recorder's 1080p
    static constexpr double kLowSeconds = 1.0;
    static constexpr double kHighSeconds = 2.0;
    static constexpr double kAheadSeconds = 4.0;

    // follows: the stop of the recording (a stop already requested stops the read-ahead at once).
    CRecordingReadAhead(std::unique_ptr<CardFile> file, Told told = {}, Filter filter = {},
                        Limits limits = PlayerLimits(), std::stop_token follows = {});
    ~CRecordingReadAhead();
    CRecordingReadAhead(const CRecordingReadAhead&) = delete;
    CRecordingReadAhead& operator=(const CRecordingReadAhead&) = delete;

    enum class Outcome {
        Done,        // opened; or read: count bytes, all asked for but where the file ends
        NoFile,      // the path names no regular file
        Failed,      // the card failed this range (twice), or could not open the file
        Stopped,     // the recording was stopped
        Interrupted, // the engine's own interrupt (Interrupt)
    };
    // Waits for the file to be open: size gets its size when it is.
    Outcome WaitOpened(std::uint64_t* size);
    struct Result {
        Outcome outcome;
        std::size_t count = 0; // Done: 0 at or past the end
    };
    // Up to length bytes at offset, waiting for them (engine threads).
    Result Read(std::uint64_t offset, unsigned char* buffer, std::size_t length);

    // The engine flushes: its waits end with Interrupted until it lets go (false).
    void Interrupt(bool on);
    // The recording's length once the engine knows it: the marks follow its byte rate.
    void SetLength(std::chrono::milliseconds length);
    // The engine shows the recording's first picture and is about to play it (see above).
    void FirstPictureShown();
    // Ends the recording's reading for good (see above). Any thread.
    void Stop();
    bool Stopped() const { return m_stop.stop_requested(); }

    // Read requests made of the card so far: their count, the bytes they returned, and the
    // largest request.
    struct Served {
        int reads = 0;
        std::int64_t bytes = 0;
        std::size_t largest = 0;
    };
    Served Reads() const;
    // Bytes read ahead of the engine's last read now, and what the card was last told to be.
    std::uint64_t Level() const;
    CardWait Wait() const;

private:
    struct Marks {
        std::uint64_t low, high, ahead;
    };
    using Clock = std::chrono::steady_clock;

    void Fill(std::stop_token stop);
    void Watch(std::stop_token stop);
    bool OpenFile(std::stop_token stop, std::unique_lock<std::mutex>& lock);
    // A silent card failed a call at once: it is asked again after a while.
    void WaitForSilentCard(std::stop_token stop, std::unique_lock<std::mutex>& lock);
    // With the lock held:
    void Changed();
    Marks MarksNow() const;
    struct Request {
        std::uint64_t start, end;
        bool forEngine; // an engine waits for it
    };
    // What the card is asked for next, or none for now: an engine's waiting read first, then
    // a block past what is read ahead.
    std::optional<Request> NextRead();
    std::optional<Request> EngineRequest() const;
    std::optional<Request> ReadAheadRequest();
    // The card answered a request: keeps its bytes, or counts its failure.
    void Answered(const Request& request, std::int64_t got, std::vector<unsigned char> bytes);
    // The range that failed twice where offset lies, if any (one of m_failed, m_failedAhead).
    static bool InFailed(const std::map<std::uint64_t, std::uint64_t>& ranges, std::uint64_t offset);
    // Where the first failed range past offset starts (the file's size when none).
    std::uint64_t NextFailed(std::uint64_t offset) const;
    // The level moved: a starving engine is fed again once the low mark is read ahead.
    void LevelMoved();
    // An engine's read begins, or ends, waiting for the card (once the start is over).
    void StarvingBegins();
    void StarvingEnds();
    // Copies what is kept without a gap from offset on, up to length bytes: the count copied.
    std::size_t CopyKept(std::uint64_t offset, unsigned char* buffer, std::size_t length);
    // The end of the bytes kept without a gap from offset on (offset itself when none are).
    std::uint64_t RunEnd(std::uint64_t offset) const;
    std::uint64_t LevelLocked() const;
    // What is read ahead runs to the file's end, or to a range that failed: nothing more to wait for.
    bool ReachesTheEnd() const;
    // Makes room for length bytes, dropping what was used longest ago of what lies away from
    // the engine; false when all that is kept is still ahead of it.
    bool MakeRoom(std::size_t length);
    // The card call under way, or the wait for a silent card, started (or ended: answered).
    void CallAsked();
    void CallAnswered();
    CardWait Due(Clock::time_point now, std::optional<Clock::time_point>* reconsiderAt) const;

    std::unique_ptr<CardFile> m_file;
    const Told m_told;
    const Filter m_filter;
    const Limits m_limits;

    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed; // bytes, the engine's place, the call, the stop
    enum class FileState { Opening, Open, NoFile, Failed }; // Failed: it could not be opened
    FileState m_fileState = FileState::Opening;
    std::optional<std::uint64_t> m_opened; // the size the file had when it was opened
    std::uint64_t m_size = 0;    // as opened; where the file turned out to end, if before
    struct Block {
        std::vector<unsigned char> bytes;
        std::uint64_t lastUse = 0;
    };
    std::map<std::uint64_t, Block> m_blocks; // by where they start; none overlap
    std::uint64_t m_uses = 0;
    std::uint64_t m_generation = 0; // counts every change the engine's or the watch's wait is for
    std::size_t m_kept = 0;      // bytes in m_blocks
    std::uint64_t m_wanted = 0;  // where the engine reads next
    std::uint64_t m_engineBytes = 0; // served to the engine so far
    // The engine's reads waiting now, by the order they came: from their first byte not kept
    // to their end.
    std::map<std::uint64_t, std::pair<std::uint64_t, std::uint64_t>> m_engineWaits;
    std::uint64_t m_engineWaitsMade = 0;
    // Where requests start that failed once, and are asked once more; the ranges (start, end)
    // that failed twice as a read ahead (not read ahead into again), and as an engine's read
    // (its reads fail).
    std::set<std::uint64_t> m_failedOnce;
    std::map<std::uint64_t, std::uint64_t> m_failedAhead;
    std::map<std::uint64_t, std::uint64_t> m_failed;
    bool m_started = false; // the start is over (see above)
    bool m_interrupted = false;
    std::optional<Clock::time_point> m_unansweredSince; // a card call (or a silent card) waits since
    // The engine's waits for bytes since what is read ahead was last at the low mark: those
    // ended, and since when one (or more at once) goes on.
    Clock::duration m_starvedFor {};
    std::optional<Clock::time_point> m_starvingSince;
    int m_starvingReads = 0;
    std::uint64_t m_byteRate = kAssumedByteRate;
    // What the card's last request of a small one's size or more gave, in bytes a second (none
    // yet: as fast as any).
    double m_cardByteRate = 1e12;
    CardWait m_wait = CardWait::Answering; // as told
    Served m_served;

    std::mutex m_tellMutex; // a change told against Stop
    bool m_tellingStopped = false;
    std::stop_source m_stop;
    std::optional<std::stop_callback<std::function<void()>>> m_abandonOnStop;
    std::optional<std::stop_callback<std::function<void()>>> m_followsStop; // goes first: it calls Stop
    std::thread m_filler;
    std::thread m_watcher;
};
