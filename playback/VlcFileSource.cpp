#include "playback/VlcFileSource.h"

#include <algorithm>
#include <limits>

namespace {

// What one opening of the media reads from; the library uses it from one thread at a time.
struct Stream {
    std::shared_ptr<CCardBlockFile> file;
    std::uint64_t offset = 0;
    std::uint64_t size = 0; // when it was opened
    CVlcFileSource* source = nullptr;
};

} // namespace

void CVlcFileSource::AbandonReads()
{
    std::lock_guard lock(m_filesMutex);
    m_abandoned = true;
    for (const std::weak_ptr<CCardBlockFile>& open : m_files)
        if (const std::shared_ptr<CCardBlockFile> file = open.lock())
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

int CVlcFileSource::Open(void* source, void** stream, std::uint64_t* size)
{
    auto* self = static_cast<CVlcFileSource*>(source);
    auto file = std::make_shared<CCardBlockFile>(self->m_path, CBlockReader::Filter {},
                                                 [self](std::size_t length, std::int64_t got) { self->CountRequest(length, got); });
    {
        // A stream the halted player opens late would hold its stop as much as one it had.
        std::lock_guard lock(self->m_filesMutex);
        if (self->m_abandoned)
            return -1;
        std::erase_if(self->m_files, [](const std::weak_ptr<CCardBlockFile>& open) { return open.expired(); });
        self->m_files.push_back(file);
    }
    std::uint64_t bytes = 0;
    if (!file->Open(&bytes))
        return -1;
    *stream = new Stream {std::move(file), 0, bytes, self};
    *size = bytes;
    return 0;
}

ssize_t CVlcFileSource::Read(void* opened, unsigned char* buffer, size_t length)
{
    auto* stream = static_cast<Stream*>(opened);
    CVlcFileSource& source = *stream->source;
    const std::int64_t got = stream->file->Read(stream->offset, buffer, length);
    if (got < 0 && stream->file->Abandoned())
        return -1; // the player is halting this recording: no error of its own
    if (got < 0 || (got == 0 && length > 0 && stream->offset < stream->size)) {
        source.Fail();
        return -1; // the library ends the stream there
    }
    stream->offset += std::uint64_t(got);
    return ssize_t(got);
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
    delete static_cast<Stream*>(opened); // the file closes on its own thread
}
