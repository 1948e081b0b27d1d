#include "playback/VlcFileSource.h"

#include "playback/VlcLog.h"

#include <algorithm>
#include <limits>

namespace {
// The reading was halted by the player, not failed.
bool Halted(CRecordingReadAhead::Outcome outcome)
{
    return outcome == CRecordingReadAhead::Outcome::Stopped || outcome == CRecordingReadAhead::Outcome::Interrupted;
}
} // namespace

// What one opening of the media reads from; the library uses it from one thread at a time.
struct CVlcFileSource::Stream {
    std::shared_ptr<CRecordingReadAhead> reading;
    std::uint64_t offset = 0;
    std::uint64_t size = 0; // when it was opened
    CVlcFileSource* source = nullptr;
};

CVlcFileSource::CVlcFileSource(std::string utf8Path, std::stop_token stop, std::function<void()> onStopped,
                               std::function<void(CardWait)> onCardWait)
    : m_path(std::move(utf8Path)), m_stop(std::move(stop)), m_onStopped(std::move(onStopped)),
      m_onCardWait(std::move(onCardWait))
{
}

CVlcFileSource::~CVlcFileSource()
{
    // Nothing more is told once this returns; the streams still open fail from here on, and
    // the last of them lets the reading go.
    const std::lock_guard lock(m_mutex);
    if (m_reading)
        m_reading->Stop();
}

std::shared_ptr<CRecordingReadAhead> CVlcFileSource::Reading()
{
    // Read from the library's first opening on: a media handed over is not read before it plays.
    const std::lock_guard lock(m_mutex);
    if (!m_reading) {
        m_reading = std::make_shared<CRecordingReadAhead>(CRecordingReadAhead::OnCard(m_path), m_onCardWait,
                                                          CRecordingReadAhead::Filter {},
                                                          CRecordingReadAhead::PlayerLimits(), m_stop);
        if (m_length.count() > 0)
            m_reading->SetLength(m_length);
    }
    return m_reading;
}

void CVlcFileSource::SetLength(std::chrono::milliseconds length)
{
    const std::shared_ptr<CRecordingReadAhead> reading = [&] {
        const std::lock_guard lock(m_mutex);
        m_length = length;
        return m_reading;
    }();
    if (reading)
        reading->SetLength(length);
}

void CVlcFileSource::FirstPictureShown()
{
    const std::shared_ptr<CRecordingReadAhead> reading = [&] {
        const std::lock_guard lock(m_mutex);
        return m_reading;
    }();
    if (reading)
        reading->FirstPictureShown();
}

CVlcFileSource::Served CVlcFileSource::Reads() const
{
    const std::lock_guard lock(m_mutex);
    return m_reading ? m_reading->Reads() : Served {};
}

libvlc_media_t* CVlcFileSource::NewMedia(libvlc_instance_t* instance)
{
    return libvlc_media_new_callbacks(instance, &CVlcFileSource::Open, &CVlcFileSource::Read, &CVlcFileSource::Seek,
                                      &CVlcFileSource::Close, this);
}

int CVlcFileSource::Open(void* source, void** stream, std::uint64_t* size)
{
    auto* self = static_cast<CVlcFileSource*>(source);
    std::shared_ptr<CRecordingReadAhead> reading = self->Reading();
    std::uint64_t bytes = 0;
    // A file that is not there, or cannot be opened, the library reports itself.
    const CRecordingReadAhead::Outcome opened = reading->WaitOpened(&bytes);
    CVlcLog::CallbackFailedForHalt(Halted(opened));
    if (opened != CRecordingReadAhead::Outcome::Done)
        return -1;
    *stream = new Stream {std::move(reading), 0, bytes, self};
    *size = bytes;
    return 0;
}

ssize_t CVlcFileSource::Read(void* opened, unsigned char* buffer, size_t length)
{
    auto* stream = static_cast<Stream*>(opened);
    const CRecordingReadAhead::Result got = stream->reading->Read(stream->offset, buffer, length);
    CVlcLog::CallbackFailedForHalt(Halted(got.outcome));
    switch (got.outcome) {
    case CRecordingReadAhead::Outcome::Done:
        if (got.count == 0 && length > 0 && stream->offset < stream->size) {
            stream->source->StopReading(ReadState::Failed); // cut short since it was opened
            return -1;
        }
        stream->offset += got.count;
        return ssize_t(got.count);
    case CRecordingReadAhead::Outcome::Stopped:
    case CRecordingReadAhead::Outcome::Interrupted:
        return -1; // the player is halting this recording: no error of its own
    case CRecordingReadAhead::Outcome::NoFile:
    case CRecordingReadAhead::Outcome::Failed:
        break;
    }
    // The library ends the stream there.
    stream->source->StopReading(ReadState::Failed);
    return -1;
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
    delete static_cast<Stream*>(opened); // the last stream of an abandoned reading lets it go
}
