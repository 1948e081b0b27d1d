#pragma once
// A card that stops answering for one file, for as long as the object lives: every read of
// that file through a card file (CCardFile) waits until the object goes and then fails, as on
// a card pulled meanwhile; the other files read at once. `waiting` counts the reads held now.
// One at a time.

#include "platform/CardFile.h"

#include <QFile>
#include <QString>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

struct CardHoldingAFile {
    static inline std::mutex mutex;
    static inline std::condition_variable released;
    static inline ino_t held = 0;
    static inline std::atomic<int> waiting {0};
    static ssize_t Read(int fd, void* buffer, std::size_t length, off_t offset)
    {
        struct stat status {};
        ::fstat(fd, &status);
        std::unique_lock lock(mutex);
        if (status.st_ino == held) {
            ++waiting;
            released.wait_for(lock, std::chrono::seconds(60), [] { return held == 0; });
            --waiting;
            errno = EIO;
            return -1;
        }
        lock.unlock();
        return ::pread(fd, buffer, length, offset);
    }
    explicit CardHoldingAFile(const QString& path)
    {
        struct stat status {};
        ::stat(QFile::encodeName(path).constData(), &status);
        std::lock_guard lock(mutex);
        held = status.st_ino;
        CCardFile::SetReadCall(&Read);
    }
    ~CardHoldingAFile()
    {
        {
            std::lock_guard lock(mutex);
            held = 0;
            released.notify_all();
        }
        while (waiting.load() != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        CCardFile::SetReadCall(nullptr);
    }
    CardHoldingAFile(const CardHoldingAFile&) = delete;
    CardHoldingAFile& operator=(const CardHoldingAFile&) = delete;
};
