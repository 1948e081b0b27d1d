#pragma once
// One recording file read for the media library through its media callbacks, so that the
// library's read-ahead applies to it (see CVlcEngine::SetMedia). Each time the library opens
// the media it gets a stream of its own (descriptor and offset), which it reads and seeks on
// one of its threads and hands back through close. The library takes a failed read for the
// end of the stream, so the source tells it itself: once a read stops the recording, State()
// says why and onStopped is called once, on the reading thread. Why is either damage (a read
// error, EIO when the card is pulled out, or the file ending before the size it had when it
// was opened: it was cut short) or a card that does not answer (it held the read until it
// was given up, or it is silent: see CCardState), which is no damage: the recording may be
// read again once the card answers. A path that names no regular file (or one that cannot be
// opened) fails the opening, which the library reports as an error; an opening the card does
// not answer stops the source as a read does.
//
// The source must outlive every stream: the library may open the media until the player that
// was given it has let it go (a new media set, or stopped before it is released).
//
// The file is opened and read through CCardBlockFile, so that a player halting the recording
// need not wait for a card that stopped answering: AbandonReads makes the calls waiting on the
// card fail at once (the library then lets go of the stream), leaving their threads behind.
// A card that holds a read raises no error by itself: how long it has held one is the card's
// (CCardState::HeldFor), told by Unanswered. Without sound the library reads a recording in
// rounds of 15 s and asks the card nothing between them; so while somebody follows
// Unanswered, a stream is open and the library has asked nothing for half a second, the source
// asks the card a page itself, on a thread of its own, where the library has not read yet (a
// page the system's cache cannot answer): a card that holds that page shows in its clock.
// onCardWait (when given) is told each change of how the card stands with the file's calls
// (CCardWaitWatch), from a thread of the source's own; never once AbandonReads returned, until
// ReadAgain.

#include "playback/BlockReader.h"
#include "playback/CardWaitWatch.h"
#include "platform/CardFile.h"

#include <vlc/vlc.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class CVlcFileSource : private CCardBlockFile::CallWatch {
public:
    explicit CVlcFileSource(std::string utf8Path, std::function<void()> onStopped = {},
                            std::function<void(CardWait)> onCardWait = {});
    // Abandons the reads still waiting (its own check's too); waits for nothing else.
    ~CVlcFileSource() override;
    CVlcFileSource(const CVlcFileSource&) = delete;
    CVlcFileSource& operator=(const CVlcFileSource&) = delete;

    // A media that reads this file through the callbacks below; null when the library refuses.
    libvlc_media_t* NewMedia(libvlc_instance_t* instance);

    const std::string& Path() const { return m_path; }

    // Read requests made of the card for the file so far, over all streams (the library's
    // reads are served from blocks read ahead, CBlockReader): their count, the bytes they
    // returned, and the largest request.
    struct Served {
        int reads = 0;
        std::int64_t bytes = 0;
        std::size_t largest = 0;
    };
    Served Reads() const { return {m_reads.load(), m_bytes.load(), m_largest.load()}; }
    // How the file's reads stand (see above); once stopped, they stay so.
    enum class ReadState {
        Reading,
        Failed,       // the recording is damaged where it was read, or cut short
        NotAnswering, // the card held a call of the file until it was given up, or is silent
    };
    ReadState State() const { return m_state.load(); }
    // How long the card that holds the file has held a call without answering
    // (CCardState::HeldFor), while the player reads the file: zero while the card holds none,
    // and while the reads are abandoned (nothing of the player waits for the card then).
    // Asked at least once a second, it keeps the card asked (see above). Any thread.
    std::chrono::milliseconds Unanswered();
    // The streams open now stop waiting for the card, and fail from here on, as does any
    // opening until ReadAgain (the player plays the media again). Any thread.
    void AbandonReads();
    void ReadAgain();

private:
    static int Open(void* source, void** stream, std::uint64_t* size);
    static ssize_t Read(void* stream, unsigned char* buffer, size_t length);
    static int Seek(void* stream, std::uint64_t offset);
    static void Close(void* stream);
    // A read stopped the recording (the first reason holds).
    void StopReading(ReadState why);
    // Every call of the streams' files, and the check's, is timed and every read counted.
    void Asked() override;
    void Answered() override;
    void ReadServed(std::uint64_t offset, std::size_t length, std::int64_t got) override;
    void CountRequest(std::size_t length, std::int64_t got);
    // The check's file, opened (again) when it has none or the last was abandoned; null once
    // the reads are abandoned or when it does not open.
    CCardFile* CheckFile();
    // The check's thread: asks the card while the library does not (see above).
    void CheckTheCard();
    // Where to ask the card now, or nothing: the library asks it itself, no stream is open,
    // or nothing is left to read.
    std::optional<std::uint64_t> CheckDue();

    const std::string m_path;
    const std::function<void()> m_onStopped;
    std::atomic<ReadState> m_state {ReadState::Reading};
    std::mutex m_filesMutex;
    std::vector<std::weak_ptr<CCardBlockFile>> m_files; // of the streams open now
    std::weak_ptr<CCardFile> m_checkFileOpen;            // the check's, while open
    bool m_abandoned = false;
    int m_streamsOpen = 0;
    std::uint64_t m_size = 0; // when a stream last opened
    std::atomic<int> m_reads {0};
    std::atomic<std::int64_t> m_bytes {0};
    std::atomic<std::size_t> m_largest {0};
    std::mutex m_requestsMutex;
    int m_requestsWaiting = 0; // asked of the card and not answered
    // The last request's answer, or the first request after that: the check waits for the
    // library to have been quiet this long.
    std::chrono::steady_clock::time_point m_lastAnswer = std::chrono::steady_clock::now();
    std::uint64_t m_readUpTo = 0;   // the end of the library's last request (it reads on from there)
    std::uint64_t m_nextCheck = 0;  // where the check asks next
    std::chrono::steady_clock::time_point m_watchedAt; // Unanswered was last asked

    std::mutex m_checkMutex;
    std::condition_variable m_checkWake;
    bool m_ending = false;
    std::shared_ptr<CCardFile> m_checkFile; // the check's thread's
    std::thread m_checkThread;
    const std::function<void(CardWait)> m_onCardWait;
    std::mutex m_cardWaitMutex; // a change told against AbandonReads
    bool m_cardWaitTold = true; // false while the reads are abandoned
    std::unique_ptr<CCardWaitWatch> m_cardWait; // with onCardWait
};
