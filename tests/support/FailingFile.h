#pragma once
// A card whose reads (through CCardFile) of one file come back with EIO while this lives:
// damage, with the card answering, for the tests that tell it from a card that does not answer
// (tests/support/SilentCard.h).

#include "platform/CardFile.h"

#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

struct FailingFile {
    static inline std::atomic<ino_t> failing {0};
    static ssize_t Read(int fd, void* buffer, std::size_t length, off_t offset)
    {
        struct stat status {};
        if (::fstat(fd, &status) == 0 && status.st_ino == failing.load()) {
            errno = EIO;
            return -1;
        }
        return ::pread(fd, buffer, length, offset);
    }
    explicit FailingFile(const QString& path)
    {
        struct stat status {};
        ::stat(QFile::encodeName(path).constData(), &status);
        failing = status.st_ino;
        CCardFile::SetReadCall(&Read);
    }
    ~FailingFile()
    {
        CCardFile::SetReadCall(nullptr);
        failing = 0;
    }
};
