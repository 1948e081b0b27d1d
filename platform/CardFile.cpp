#include "platform/CardFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::atomic<CCardFile::ReadCall> g_readCall {&::pread};
} // namespace

void CCardFile::SetReadCall(ReadCall call)
{
    g_readCall = call ? call : &::pread;
}

// The open file and what the last call brought; owned by the worker's thread while a call runs,
// and kept by it until it closes the file.
struct CCardFile::FileState {
    int fd = -1;
    std::uint64_t size = 0;
    std::vector<unsigned char> data; // what a read brought
    ssize_t result = -1;
};

CCardFile::CCardFile()
    : m_state(std::make_shared<FileState>())
    , m_worker([state = m_state] {
        if (state->fd >= 0)
            ::close(state->fd);
    })
{
}

CCardFile::~CCardFile() = default;

bool CCardFile::Open(const std::string& path, std::uint64_t* size)
{
    const bool answered = m_worker.Run([state = m_state, path] {
        // Not blocking: a named pipe would wait for a writer that never comes.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat status {};
        if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
            ::close(fd);
            return;
        }
        state->fd = fd;
        state->size = fd >= 0 ? std::uint64_t(status.st_size) : 0;
    });
    if (!answered || m_state->fd < 0)
        return false;
    *size = m_state->size;
    return true;
}

ssize_t CCardFile::Read(std::uint64_t offset, unsigned char* buffer, std::size_t length)
{
    if (offset > std::uint64_t(std::numeric_limits<off_t>::max()))
        return -1;
    const bool answered = m_worker.Run([state = m_state, offset, length] {
        state->result = -1;
        if (state->fd < 0)
            return;
        state->data.resize(length);
        ssize_t got;
        do
            got = g_readCall.load()(state->fd, state->data.data(), length, off_t(offset));
        while (got < 0 && errno == EINTR);
        state->result = got;
    });
    if (!answered || m_state->result < 0)
        return -1;
    std::memcpy(buffer, m_state->data.data(), std::size_t(m_state->result));
    return m_state->result;
}

void CCardFile::Abandon()
{
    m_worker.Abandon();
}

bool CCardFile::Abandoned() const
{
    return m_worker.Abandoned();
}
