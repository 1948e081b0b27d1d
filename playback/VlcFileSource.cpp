#include "playback/VlcFileSource.h"

#include <cerrno>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What one opening of the media reads from; the library uses it from one thread at a time.
struct Stream {
    int fd = -1;
    std::uint64_t offset = 0;
    std::uint64_t size = 0; // when it was opened
    CVlcFileSource* source = nullptr;
};

} // namespace

libvlc_media_t* CVlcFileSource::NewMedia(libvlc_instance_t* instance)
{
    return libvlc_media_new_callbacks(instance, &CVlcFileSource::Open, &CVlcFileSource::Read, &CVlcFileSource::Seek,
                                      &CVlcFileSource::Close, this);
}

int CVlcFileSource::Open(void* source, void** stream, std::uint64_t* size)
{
    auto* self = static_cast<CVlcFileSource*>(source);
    // Not blocking: a named pipe would wait for a writer that never comes.
    const int fd = ::open(self->m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    *stream = new Stream {fd, 0, std::uint64_t(status.st_size), self};
    *size = std::uint64_t(status.st_size);
    return 0;
}

ssize_t CVlcFileSource::Read(void* opened, unsigned char* buffer, size_t length)
{
    auto* stream = static_cast<Stream*>(opened);
    CVlcFileSource& source = *stream->source;
    ++source.m_reads;
    std::size_t largest = source.m_largest.load();
    while (length > largest && !source.m_largest.compare_exchange_weak(largest, length)) {
    }
    ssize_t got;
    do
        got = ::pread(stream->fd, buffer, length, off_t(stream->offset));
    while (got < 0 && errno == EINTR);
    if (got < 0 || (got == 0 && length > 0 && stream->offset < stream->size)) {
        source.Fail();
        return -1; // the library ends the stream there
    }
    stream->offset += std::uint64_t(got);
    source.m_bytes += got;
    return got;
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
    ::close(stream->fd);
    delete stream;
}
