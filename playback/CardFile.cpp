#include "playback/CardFile.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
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

// What the caller and the file's thread share; the thread keeps it until it ends.
struct CCardFile::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> call; // the call to run on the thread, none while idle
    bool done = false;          // the last call returned
    bool abandoned = false;
    bool closing = false;       // the file goes: close it and end once idle

    // Owned by the thread while a call runs.
    int fd = -1;
    std::uint64_t size = 0;
    std::vector<unsigned char> data; // what a read brought
    ssize_t result = -1;

    void Serve()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return call || closing; });
            if (call) {
                std::function<void()> next = std::move(call);
                call = nullptr;
                lock.unlock();
                next();
                lock.lock();
                done = true;
                changed.notify_all();
                continue;
            }
            if (fd >= 0)
                ::close(fd);
            return;
        }
    }

    // Runs call on the thread and waits for it, or for Abandon.
    bool Run(std::function<void()> next)
    {
        std::unique_lock lock(mutex);
        if (abandoned)
            return false;
        done = false;
        call = std::move(next);
        changed.notify_all();
        changed.wait(lock, [this] { return done || abandoned; });
        return done && !abandoned;
    }
};

CCardFile::CCardFile() : m_shared(std::make_shared<Shared>())
{
    std::thread([shared = m_shared] { shared->Serve(); }).detach();
}

CCardFile::~CCardFile()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->closing = true;
    m_shared->changed.notify_all();
}

bool CCardFile::Open(const std::string& path, std::uint64_t* size)
{
    Shared& shared = *m_shared;
    const bool answered = shared.Run([&shared, path] {
        // Not blocking: a named pipe would wait for a writer that never comes.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat status {};
        if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
            ::close(fd);
            return;
        }
        shared.fd = fd;
        shared.size = fd >= 0 ? std::uint64_t(status.st_size) : 0;
    });
    if (!answered || shared.fd < 0)
        return false;
    *size = shared.size;
    return true;
}

ssize_t CCardFile::Read(std::uint64_t offset, unsigned char* buffer, std::size_t length)
{
    Shared& shared = *m_shared;
    if (offset > std::uint64_t(std::numeric_limits<off_t>::max()))
        return -1;
    const bool answered = shared.Run([&shared, offset, length] {
        shared.result = -1;
        if (shared.fd < 0)
            return;
        shared.data.resize(length);
        ssize_t got;
        do
            got = g_readCall.load()(shared.fd, shared.data.data(), length, off_t(offset));
        while (got < 0 && errno == EINTR);
        shared.result = got;
    });
    if (!answered || shared.result < 0)
        return -1;
    std::memcpy(buffer, shared.data.data(), std::size_t(shared.result));
    return shared.result;
}

void CCardFile::Abandon()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->abandoned = true;
    m_shared->changed.notify_all();
}

bool CCardFile::Abandoned() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->abandoned;
}
