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
// The file is opened and read through CCardFile, so that a player halting the recording need
// not wait for a card that stopped answering: AbandonReads makes the calls waiting on the
// card fail at once (the library then lets go of the stream), leaving their threads behind.

#include "platform/CardFile.h"

#include <vlc/vlc.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CVlcFileSource {
public:
    explicit CVlcFileSource(std::string utf8Path, std::function<void()> onReadError = {})
        : m_path(std::move(utf8Path)), m_onReadError(std::move(onReadError))
    {
    }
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
    void CountRequest(std::size_t length, ssize_t got);

    const std::string m_path;
    const std::function<void()> m_onReadError;
    std::atomic<bool> m_readFailed {false};
    std::mutex m_filesMutex;
    std::vector<std::weak_ptr<CCardFile>> m_files; // of the streams open now
    bool m_abandoned = false;
    std::atomic<int> m_reads {0};
    std::atomic<std::int64_t> m_bytes {0};
    std::atomic<std::size_t> m_largest {0};
};
