#pragma once
// One recording file read for the media library through its media callbacks, so that the
// library's read-ahead applies to it (see CVlcEngine::SetMedia). Each time the library opens
// the media it gets a stream of its own (descriptor and offset), which it reads and seeks on
// one of its threads and hands back through close. The library takes a failed read for the
// end of the stream, so the source tells it itself: a read error (EIO when the card is pulled
// out), or the file ending before the size it had when it was opened (it was cut short), is
// handed to onReadError once, on the reading thread. A path that names no regular file (or
// one that cannot be opened) fails the opening, which the library reports as an error.
//
// The source must outlive every stream: the library may open the media until the player that
// was given it has let it go (a new media set, or stopped before it is released).
//
// The file is opened and read through CCardBlockFile, so that a player halting the recording
// need not wait for a card that stopped answering: AbandonReads makes the calls waiting on the
// card fail at once (the library then lets go of the stream), leaving their threads behind.
// A card that stopped answering raises no error either: the source tells how long it has
// kept the file's read requests without an answer (Unanswered). Without sound the library
// reads a recording in rounds of 15 s and asks the card nothing between them; so while
// somebody follows Unanswered, a stream is open and the library has asked nothing for half a
// second, the source asks the card a page itself, on a thread of its own, where the library
// has not read yet (a page the system's cache cannot answer).

#include "playback/BlockReader.h"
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
    explicit CVlcFileSource(std::string utf8Path, std::function<void()> onReadError = {});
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
    // A read of the file failed (see above).
    bool ReadFailed() const { return m_readFailed.load(); }
    // How long the card has held a read request of the file and answered none, until now:
    // since the first request it holds, or its last answer after that; zero while it holds
    // none. A card that answers, however slowly, keeps this at its answer time. Asked at
    // least once a second, it keeps the card asked (see above). Any thread.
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
    void Fail();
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
    const std::function<void()> m_onReadError;
    std::atomic<bool> m_readFailed {false};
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
    // The card's last answer, or its first request after that: since then it has answered none.
    std::chrono::steady_clock::time_point m_lastAnswer = std::chrono::steady_clock::now();
    std::uint64_t m_readUpTo = 0;   // the end of the library's last request (it reads on from there)
    std::uint64_t m_nextCheck = 0;  // where the check asks next
    std::chrono::steady_clock::time_point m_watchedAt; // Unanswered was last asked

    std::mutex m_checkMutex;
    std::condition_variable m_checkWake;
    bool m_ending = false;
    std::shared_ptr<CCardFile> m_checkFile; // the check's thread's
    std::thread m_checkThread;
};
