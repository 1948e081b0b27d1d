/*
 * Loops pread and pwrite until every byte has moved. After each partial transfer the buffer
 * pointer, the file offset and the remaining size advance together, so the next call continues
 * exactly where the last one stopped.
 */
#include "card/FileDescriptorIo.h"

#include <cerrno>
#include <unistd.h>

int ReadFullyAt(int fd, std::int64_t offset, void* buffer, std::size_t size, int endOfFileError)
{
    auto* out = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t n = ::pread(fd, out, size, static_cast<off_t>(offset));
        if (n < 0) {
            // An interrupted call moved no data, so it is retried at the same offset.
            if (errno == EINTR)
                continue;
            return errno;
        }
        // The caller chooses this error, so a short image can be told apart from a device fault.
        if (n == 0)
            return endOfFileError;
        out += n;
        offset += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

int WriteFullyAt(int fd, std::int64_t offset, const void* buffer, std::size_t size)
{
    const auto* in = static_cast<const char*>(buffer);
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, in, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A zero-byte write that kept retrying would loop forever.
        if (n == 0)
            return EIO;
        in += n;
        offset += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}
