#pragma once
// What the copy tests share: a copy awaited with the event loop running, the folder dialog
// answered as a user would, and a card whose reads of some files go wrong the way a card's do
// (held back, as by a card that stopped answering, or failed).

#include "platform/CardFile.h"
#include "player/RecordingCopier.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <optional>

#include <unistd.h>

// The result of the copy that start begins, once it has ended; the event loop runs meanwhile.
// Without a start, or without an end within 10 s (a failure then), an empty result.
template <class Start>
CRecordingCopier::Result AwaitCopy(CRecordingCopier& copier, Start start)
{
    std::optional<CRecordingCopier::Result> result;
    const QMetaObject::Connection connection =
        QObject::connect(&copier, &CRecordingCopier::finished, [&](const CRecordingCopier::Result& r) { result = r; });
    if (start() && !QTest::qWaitFor([&] { return result.has_value(); }, 10000))
        ADD_FAILURE() << "the copy did not end";
    QObject::disconnect(connection);
    return result.value_or(CRecordingCopier::Result());
}

inline CRecordingCopier::Result Copied(CRecordingCopier& copier, const QStringList& sources, const QString& destination)
{
    return AwaitCopy(copier, [&] { return copier.Copy(sources, destination); });
}

// While it lives, the next folder dialog that opens takes folder as the user's choice.
class FolderChoice {
public:
    explicit FolderChoice(const QString& folder)
    {
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, [this, folder] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                m_poll.stop();
                dialog->setDirectory(folder);
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
        m_poll.start();
    }

private:
    QTimer m_poll;
};

// While it lives, the card's reads (through CCardFile) of files whose name ends with suffix go
// wrong: Hold keeps their answer back until Release, Fail fails them with an I/O error, EndEarly
// finds the end of the file after its first bytes (a file whose end the card lost). When it goes
// it lets the held reads answer and waits until they have.
class FaultyCardReads {
public:
    enum class Fault { Hold, Fail, EndEarly };

    FaultyCardReads(const QByteArray& suffix, Fault fault)
    {
        const std::lock_guard lock(Shared().mutex);
        Shared().suffix = suffix;
        Shared().fault = fault;
        Shared().holding = fault == Fault::Hold;
        CCardFile::SetReadCall(&Read);
    }
    ~FaultyCardReads()
    {
        Release();
        std::unique_lock lock(Shared().mutex);
        Shared().changed.wait(lock, [] { return Shared().held == 0; });
        CCardFile::SetReadCall(nullptr);
    }
    FaultyCardReads(const FaultyCardReads&) = delete;
    FaultyCardReads& operator=(const FaultyCardReads&) = delete;

    // Reads held back now.
    static int Held()
    {
        const std::lock_guard lock(Shared().mutex);
        return Shared().held;
    }
    // Runs the event loop until a read is held back; false after 10 s without one.
    static bool AwaitHeld() { return QTest::qWaitFor([] { return Held() > 0; }, 10000); }
    static void Release()
    {
        const std::lock_guard lock(Shared().mutex);
        Shared().holding = false;
        Shared().changed.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        QByteArray suffix;
        Fault fault = Fault::Hold;
        bool holding = false;
        int held = 0;
    };
    static State& Shared()
    {
        static State state;
        return state;
    }
    static ssize_t Read(int fd, void* buffer, std::size_t length, off_t offset)
    {
        char path[4096] = {};
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
        const bool named = ::readlink(link.constData(), path, sizeof path - 1) > 0;
        std::unique_lock lock(Shared().mutex);
        if (named && QByteArray(path).endsWith(Shared().suffix)) {
            if (Shared().fault == Fault::Fail) {
                errno = EIO;
                return -1;
            }
            if (Shared().fault == Fault::EndEarly)
                return offset > 0 ? 0 : ::pread(fd, buffer, std::min<std::size_t>(length, 4096), offset);
            ++Shared().held;
            Shared().changed.notify_all();
            Shared().changed.wait(lock, [] { return !Shared().holding; });
            --Shared().held;
            Shared().changed.notify_all();
        }
        lock.unlock();
        return ::pread(fd, buffer, length, offset);
    }
};
