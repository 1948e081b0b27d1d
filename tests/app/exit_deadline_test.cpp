// The exit deadline: once the main window has quit, a teardown that waits (players blocked in
// reads of a card that stopped answering) is cut short and the process ends with the window's
// exit code, its single-instance lock removed.

#include "settings_fixture.h"

#include "app/ExitDeadline.h"
#include "app/MainRoutine.h"
#include "app/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// What the countdown did, shared with its thread, which may outlive a test.
struct Ending {
    std::mutex mutex;
    std::condition_variable told;
    int exitCode = -1;
    bool teardownWaiting = false; // the window's teardown was still waiting when the end came

    // Waits up to timeout for the end; true when it came.
    bool WaitForEnd(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(mutex);
        return told.wait_for(lock, timeout, [this] { return exitCode >= 0; });
    }
};

// A main window whose teardown waits as players blocked in a card's read do, until the
// process ends (here: until the countdown's end is told), and which closes as soon as it shows.
class WindowBlockedInTeardown : public QWidget {
public:
    explicit WindowBlockedInTeardown(std::shared_ptr<Ending> ending) : m_ending(std::move(ending))
    {
        QTimer::singleShot(0, this, [] { QCoreApplication::exit(1); });
    }
    ~WindowBlockedInTeardown() override
    {
        {
            std::lock_guard lock(m_ending->mutex);
            m_ending->teardownWaiting = true;
        }
        m_ending->WaitForEnd(10s); // bounded, so a broken deadline fails the test instead of hanging it
    }

private:
    std::shared_ptr<Ending> m_ending;
};

class ExitDeadlineTest : public TempConfigHome {
protected:
    void TearDown() override
    {
        ExitDeadline::Disable();
        TempConfigHome::TearDown();
    }
};

} // namespace

TEST_F(ExitDeadlineTest, ATeardownThatWaitsForTheCardIsCutShortWithTheWindowsExitCode)
{
    WriteFile(kIniFileName, "[TAVOX]\r\nmodel=K240\r\n");
    auto ending = std::make_shared<Ending>();
    ExitDeadline::Enable(200ms, [ending](int exitCode) {
        std::lock_guard lock(ending->mutex);
        if (!ending->teardownWaiting)
            return; // too early: the teardown had not begun
        ending->exitCode = exitCode;
        ending->told.notify_all();
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(::Run([ending](const MainWindowStart&) { return std::make_unique<WindowBlockedInTeardown>(ending); }), 1);
    EXPECT_EQ(ending->exitCode, 1);
    // Ending within a bound is what the deadline is for; 10 s, fifty times its limit, cannot be
    // missed on a loaded machine, and is as long as the blocked teardown waits.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << "the end came while the teardown waited";
}

TEST_F(ExitDeadlineTest, TheFastEndRemovesTheLockAndTheMapFolderAndExitsWithTheCode)
{
    QTemporaryDir dir;
    const QString lock = dir.filePath(QStringLiteral("TAVO_INSTANCE"));
    const QString folder = dir.filePath(QStringLiteral("tavo-map-x"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile page(folder + QStringLiteral("/MAP.HTM"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    // The default end leaves the process on the spot: it runs in a child, which holds the lock.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QFile held(lock);
        if (!held.open(QIODevice::WriteOnly) || held.write(QByteArray::number(qint64(::getpid())) + "\ntavo\nhost\n") < 0)
            ::_exit(98);
        held.close();
        ExitDeadline::Enable(50ms);
        ExitDeadline::RemoveLockAtFastEnd(lock);
        ExitDeadline::RemoveAtFastEnd(folder);
        ExitDeadline::Arm(7);
        ::pause(); // a teardown that never returns
        ::_exit(99);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_FALSE(QFile::exists(lock));
    EXPECT_FALSE(QFile::exists(folder));
}

// The orderly end let the lock go, and a new start took it before the deadline ran out: the
// fast end of the old process leaves the new one's lock alone.
TEST_F(ExitDeadlineTest, TheFastEndLeavesALockThatANewStartTookMeanwhile)
{
    QTemporaryDir dir;
    const QString lock = dir.filePath(QStringLiteral("TAVO_INSTANCE"));
    const QByteArray newHolder = QByteArray::number(qint64(::getpid())) + "\ntavo\nhost\n";
    {
        QFile taken(lock);
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        ASSERT_EQ(taken.write(newHolder), newHolder.size());
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ExitDeadline::Enable(50ms);
        ExitDeadline::RemoveLockAtFastEnd(lock);
        ExitDeadline::Arm(7);
        ::pause();
        ::_exit(99);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    QFile kept(lock);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), newHolder);
}
