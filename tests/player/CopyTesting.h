#pragma once
// What the copy tests share: a copy awaited with the event loop running, the folder dialog
// answered as a user would, a card whose reads of some files go wrong the way a card's do (held
// back, as by a card that stopped answering, or failed), and a folder standing for a card.

#include "app/ResourceManager.h"
#include "platform/CardFile.h"
#include "platform/CardThread.h"
#include "platform/RecorderTypes.h"
#include "player/RecordingCopier.h"
#include "tests/support/StandInCard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include <pthread.h>
#include <unistd.h>

// A copy test: the messages come from the English catalog; what a copy left is read back.
class CopyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        SkinLoadOptions options;
        options.pauseAfterText = [] {};
        ASSERT_TRUE(LoadSkinResourcesForFamily(SkinFamilyAvi, LanguageEnglish, options));
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The names in folder, hidden ones (a temporary file) too, by name.
    static QStringList Listing(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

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

// While it lives, the card's reads (through CCardFile) of files whose name ends with suffix, from
// offset from on, go wrong: Hold keeps their answer back until Answer or Release, Fail fails them
// with an I/O error, EndEarly finds the end of the file after its first bytes (a file whose end
// the card lost). Several may live at once, each for its own files. When it goes it lets its held
// reads answer and waits until they have.
// A held read that its caller lets go once the card has held it the silent-card time makes the
// card's check ask the card again, on a thread of its own: that read is held as well (so the card
// stays silent until the test lets it answer), and it is counted apart, since when it comes hangs
// on how long the test took to let go.
class FaultyCardReads {
public:
    enum class Fault { Hold, Fail, EndEarly };

    FaultyCardReads(const QByteArray& suffix, Fault fault, off_t from = 0)
    {
        const std::lock_guard lock(Shared().mutex);
        m_rule.suffix = suffix;
        m_rule.fault = fault;
        m_rule.from = from;
        m_rule.holding = fault == Fault::Hold;
        Shared().rules.push_back(&m_rule);
        CCardFile::SetReadCall(&Read);
    }
    ~FaultyCardReads()
    {
        Answer();
        std::unique_lock lock(Shared().mutex);
        Shared().changed.wait(lock, [this] { return m_rule.held == 0; });
        std::erase(Shared().rules, &m_rule);
        if (Shared().rules.empty())
            CCardFile::SetReadCall(nullptr);
    }
    FaultyCardReads(const FaultyCardReads&) = delete;
    FaultyCardReads& operator=(const FaultyCardReads&) = delete;

    // This one's held reads answer, and its later reads pass.
    void Answer()
    {
        const std::lock_guard lock(Shared().mutex);
        m_rule.holding = false;
        Shared().changed.notify_all();
    }
    // This one's reads held back now, the card's check's too.
    int HeldHere() const
    {
        const std::lock_guard lock(Shared().mutex);
        return m_rule.held;
    }

    // Reads held back now, by all, that the program's callers made (a copy, a player): the
    // card's check asking again is not one of them.
    static int Held()
    {
        const std::lock_guard lock(Shared().mutex);
        int held = 0;
        for (const Rule* rule : Shared().rules)
            held += rule->held - rule->heldForCheck;
        return held;
    }
    // Runs the event loop until a read is held back; false after 10 s without one.
    static bool AwaitHeld() { return QTest::qWaitFor([] { return Held() > 0; }, 10000); }
    // Every held read answers, and later reads pass.
    static void Release()
    {
        const std::lock_guard lock(Shared().mutex);
        for (Rule* rule : Shared().rules)
            rule->holding = false;
        Shared().changed.notify_all();
    }

private:
    struct Rule {
        QByteArray suffix;
        Fault fault = Fault::Hold;
        off_t from = 0;
        bool holding = false;
        int held = 0;
        int heldForCheck = 0; // of held, the reads of the card's check
    };
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<Rule*> rules;
    };
    static State& Shared()
    {
        static State state;
        return state;
    }
    // Whether the calling thread is the card's check, told by the name the program gives it.
    static bool ByTheCardsCheck()
    {
        char name[16] = {};
        return ::pthread_getname_np(::pthread_self(), name, sizeof name) == 0
            && std::strcmp(name, CardThread::kCheckName) == 0;
    }
    static ssize_t Read(int fd, void* buffer, std::size_t length, off_t offset)
    {
        char path[4096] = {};
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
        const bool named = ::readlink(link.constData(), path, sizeof path - 1) > 0;
        std::unique_lock lock(Shared().mutex);
        const auto found = std::find_if(Shared().rules.begin(), Shared().rules.end(), [&](const Rule* rule) {
            return named && QByteArray(path).endsWith(rule->suffix) && offset >= rule->from;
        });
        if (found != Shared().rules.end()) {
            Rule& rule = **found;
            if (rule.fault == Fault::Fail) {
                errno = EIO;
                return -1;
            }
            if (rule.fault == Fault::EndEarly)
                return offset > 0 ? 0 : ::pread(fd, buffer, std::min<std::size_t>(length, 4096), offset);
            const int check = ByTheCardsCheck() ? 1 : 0;
            rule.held += 1;
            rule.heldForCheck += check;
            Shared().changed.notify_all();
            Shared().changed.wait(lock, [&rule] { return !rule.holding; });
            rule.held -= 1;
            rule.heldForCheck -= check;
            Shared().changed.notify_all();
        }
        lock.unlock();
        return ::pread(fd, buffer, length, offset);
    }

    Rule m_rule;
};
