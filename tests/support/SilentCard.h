#pragma once
// Cards for the tests of what a reader tells: one that stops answering and is given up on (it
// counts as silent then, CCardState), and one that answers a file's reads with an error.

#include "platform/CardFile.h"
#include "platform/CardState.h"
#include "platform/CardTimeLimits.h"

#include "tests/support/CardHoldingAFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

// The card stops answering and a reader gives up on it, as a pair does on a read held past
// kNoAnswer: a read of a file of its own that the card holds past kHeldBySilentCard, then
// abandoned. From then on the card is silent, until the holder is gone.
class SilentCard {
public:
    explicit SilentCard(const QString& folder) : m_probe(QDir(folder).filePath("probe.bin"))
    {
        QFile probe(m_probe);
        if (probe.open(QIODevice::WriteOnly))
            probe.write(QByteArray(64 * 1024, 'p'));
        probe.close();
        m_holder.emplace(m_probe);
        std::uint64_t size = 0;
        if (!m_file.Open(Encoded(m_probe), &size))
            return;
        std::thread reader([this] {
            unsigned char page[4096];
            m_file.Read(0, page, sizeof page);
        });
        // The card's clock, not the test's: however slow the machine, it held the read this long.
        const QDeadlineTimer enough(60000);
        while (CCardState::HeldFor(Encoded(m_probe)) < CardTimeLimits::kHeldBySilentCard && !enough.hasExpired()) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        m_file.Abandon();
        reader.join();
    }
    bool Silent() const { return !CCardState::Answers(CCardState::CardOf(Encoded(m_probe))); }

private:
    static std::string Encoded(const QString& path) { return QFile::encodeName(path).toStdString(); }

    const QString m_probe;
    std::optional<CardHoldingAFile> m_holder; // adds the folder as a card, holds the probe's reads
    CCardFile m_file;
};

// A card whose reads of one file come back with EIO: damage, with the card answering.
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

