#pragma once
// A card that stops answering for one file: from the holder's making on, every read of the file
// the players make through CCardFile waits until the holder is gone (then fails, as on a card
// pulled out) or the card answers again (Answer), while the reads of every other file pass. The
// reads are told apart by the file's
// inode, so a copy of a clip stands for the card's recording and the clip itself for a local one.
// The held file's folder stands for the card (CCardState): a held read let go late makes that
// folder silent, not the whole file system the tests write to; or, when asked, the card is the
// device that holds the file, as for the program.

#include "platform/CardFile.h"
#include "platform/CardState.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class CardHoldingAFile {
public:
    enum class Card { ItsFolder, ItsDevice };

    explicit CardHoldingAFile(const QString& path, Card card = Card::ItsFolder)
        : m_card(card == Card::ItsFolder ? QFile::encodeName(QFileInfo(path).absolutePath()).toStdString() : std::string())
    {
        if (!m_card.empty())
            CCardState::AddCardFolder(m_card);
        struct stat status {};
        ::stat(QFile::encodeName(path).constData(), &status);
        std::lock_guard lock(mutex);
        held = status.st_ino;
        holding = true;
        answering = false;
        CCardFile::SetReadCall(&Read);
    }
    ~CardHoldingAFile()
    {
        {
            std::lock_guard lock(mutex);
            held = 0;
            holding = false;
            released.notify_all();
        }
        while (waiting.load() != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        CCardFile::SetReadCall(nullptr);
        // The card's check, held with the reads, comes back with them.
        for (int i = 0; i < 1000 && CCardState::ChecksRunning() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!m_card.empty())
            CCardState::RemoveCardFolder(m_card);
    }
    CardHoldingAFile(const CardHoldingAFile&) = delete;
    CardHoldingAFile& operator=(const CardHoldingAFile&) = delete;

    // The reads of the file from now on pass; the ones waiting now go on waiting.
    void StopHolding()
    {
        std::lock_guard lock(mutex);
        holding = false;
    }
    // The card answers again: the reads waiting now, and those to come, read the file.
    void Answer()
    {
        std::lock_guard lock(mutex);
        holding = false;
        answering = true;
        released.notify_all();
    }
    // Reads of the file waiting for the card now.
    static int Waiting() { return waiting.load(); }

private:
    static ssize_t Read(int fd, void* buffer, std::size_t length, off_t offset)
    {
        struct stat status {};
        ::fstat(fd, &status);
        std::unique_lock lock(mutex);
        if (holding && status.st_ino == held) {
            ++waiting;
            released.wait_for(lock, std::chrono::seconds(60), [] { return held == 0 || answering; });
            --waiting;
            if (!answering) {
                errno = EIO;
                return -1;
            }
        }
        lock.unlock();
        return ::pread(fd, buffer, length, offset);
    }

    const std::string m_card; // the folder standing for the card, if it does

    static inline std::mutex mutex;
    static inline std::condition_variable released;
    static inline ino_t held = 0;
    static inline bool holding = false;
    static inline bool answering = false; // the held reads read the file once let go
    static inline std::atomic<int> waiting {0};
};
