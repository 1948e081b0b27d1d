#pragma once
// One recording file read for the media library through its media callbacks. Each time the
// library opens the media it gets a stream of its own (an offset), which it reads and seeks on
// one of its threads and hands back through close. Every stream reads from the recording's
// read-ahead (CRecordingReadAhead), the one caller of the card for it: the library's threads
// never wait inside a card call, only for bytes not read ahead yet, a wait that the recording's
// stop (given when the source is made) ends at once. Once that is requested the streams fail,
// and so does any opening: a recording played again is a new source with a new stop.
//
// The library takes a failed read for the end of the stream, so the source tells it itself:
// once a read stops the recording (a read error, EIO when the card is pulled out, or the file
// ending before the size it had when it was opened: it was cut short), State() says so and
// onStopped is called once, on the reading thread. A path that names no regular file (or one
// that cannot be opened) fails the opening, which the library reports as an error. A card that
// holds a read is no failure: the read waits, and onCardWait (when given) is told each change of
// how the card stands with the recording (CardWait), from a thread of the read-ahead's; never
// once the recording's stop was requested.
//
// The source must outlive every stream: the library may open the media until the player that
// was given it has let it go (a new media set, or stopped before it is released).

#include "platform/CardAnswer.h"
#include "playback/RecordingReadAhead.h"

#include <vlc/vlc.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

class CVlcFileSource {
public:
    CVlcFileSource(std::string utf8Path, std::stop_token stop, std::function<void()> onStopped = {},
                   std::function<void(CardWait)> onCardWait = {});
    // Stops the reading; waits for nothing.
    ~CVlcFileSource();
    CVlcFileSource(const CVlcFileSource&) = delete;
    CVlcFileSource& operator=(const CVlcFileSource&) = delete;

    // A media that reads this file through the callbacks below; null when the library refuses.
    libvlc_media_t* NewMedia(libvlc_instance_t* instance);

    const std::string& Path() const { return m_path; }

    // Read requests made of the card for the file so far (its read-ahead's).
    using Served = CRecordingReadAhead::Served;
    Served Reads() const;
    // How the file's reads stand; once stopped, they stay so.
    enum class ReadState {
        Reading,
        Failed, // the recording is damaged where it was read, or cut short
    };
    ReadState State() const { return m_state.load(); }
    // The recording's length, once the library knows it: what is read ahead follows its byte rate.
    void SetLength(std::chrono::milliseconds length);
    // The library shows the recording's first picture and is about to play it (the read-ahead's
    // start ends).
    void FirstPictureShown();

private:
    struct Stream;
    static int Open(void* source, void** stream, std::uint64_t* size);
    static ssize_t Read(void* stream, unsigned char* buffer, size_t length);
    static int Seek(void* stream, std::uint64_t offset);
    static void Close(void* stream);
    // A read stopped the recording (the first reason holds).
    void StopReading(ReadState why);
    // The reading, begun at the first call.
    std::shared_ptr<CRecordingReadAhead> Reading();

    const std::string m_path;
    const std::stop_token m_stop;
    const std::function<void()> m_onStopped;
    const std::function<void(CardWait)> m_onCardWait;
    std::atomic<ReadState> m_state {ReadState::Reading};
    mutable std::mutex m_mutex; // guards what follows
    std::shared_ptr<CRecordingReadAhead> m_reading;
    std::chrono::milliseconds m_length {0};
};
