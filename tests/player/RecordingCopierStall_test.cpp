// A copy of recordings on a card that stalls: the copy waits while the card does not answer
// (held, or counting as silent), its progress saying so, and goes on where it stopped once the
// card answers, every file whole; a copy begun on a silent card waits the same way; Cancel
// meanwhile leaves nothing behind; a destination that hangs is named, and never taken for the
// card.

#include "CopyTesting.h"

#include "app/ResourceManager.h"
#include "platform/CardState.h"
#include "platform/CardTimeLimits.h"
#include "platform/RecorderTypes.h"
#include "platform/ui/MessageBox.h"
#include "player/RecordingCopier.h"
#include "tests/support/SilentCard.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

constexpr int kCardNotAnsweringText = 12023;
constexpr int kDestinationNotAnsweringText = 12028;
constexpr qint64 kMiB = 1 << 20;

class RecordingCopierStallTest : public CopyTest {
protected:
    // A recording of its own content: no two files, nor two mebibytes of one, alike.
    QString Write(const QString& name, qint64 size) const
    {
        QByteArray content(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i)
            content[i] = char((i / 4096 + qHash(name)) % 251);
        QFile f(m_card.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }
    static QString Label(CRecordingCopier& copier)
    {
        const QLabel* label = copier.Progress() ? copier.Progress()->findChild<QLabel*>() : nullptr;
        return label ? label->text() : QString();
    }
    // Runs the event loop until the progress says text; false after 10 s.
    static bool AwaitLabel(CRecordingCopier& copier, const QString& text)
    {
        return QTest::qWaitFor([&] { return Label(copier) == text; }, 10000);
    }
    static void ClickCancel(CRecordingCopier& copier)
    {
        auto* cancel = copier.Progress() ? copier.Progress()->findChild<QPushButton*>() : nullptr;
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    }
    // The names of this process's threads.
    static QStringList ThreadNames()
    {
        QStringList names;
        for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            names << QString::fromUtf8(Read(QStringLiteral("/proc/self/task/%1/comm").arg(task))).trimmed();
        return names;
    }

    QTemporaryDir m_card, m_target;
    QWidget m_owner;
};

// The card stalls in the middle of a file (its read held), and a player gives up on it meanwhile,
// so that the card counts as silent when the held read answers; or the card is silent before the
// copy begins. Either way the progress says the card does not answer, the copy waits, and once
// the card's check finds it answering every file is copied whole.
TEST_F(RecordingCopierStallTest, ACopyWaitsOutACardThatDoesNotAnswerAndCopiesEveryFileWhole)
{
    const struct {
        const char* what;
        bool silentBeforeTheCopy;
    } cases[] = {
        {"the card stalls in the middle of a file", false},
        {"the card is silent before the copy begins", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir target;
        const StandInCard card(m_card.path());
        const QString front = Write("alwa_20200101_120000_F.avi", 3 * kMiB);
        const QString rear = Write("alwa_20200101_120000_R.avi", 3 * kMiB + 5);
        const QString next = Write("alwa_20200101_120100_F.avi", 100 << 10);
        const QString playing = Write("playing.bin", 4096); // what a player reads meanwhile
        FaultyCardReads player(".bin", FaultyCardReads::Fault::Hold);
        FaultyCardReads stall("_R.avi", FaultyCardReads::Fault::Hold, c.silentBeforeTheCopy ? 1 << 30 : kMiB);
        MessageBoxRecorder boxes;
        CRecordingCopier copier(&m_owner, m_card.path());
        copier.SetNoAnswerTimeout(1000);
        const CRecordingCopier::Result result = AwaitCopy(copier, [&] {
            if (c.silentBeforeTheCopy && !SilentCard::ThroughReadHeldBy(playing, player))
                return false;
            if (!copier.Copy({front, rear, next}, target.path()))
                return false;
            if (!c.silentBeforeTheCopy) {
                // The card holds the read of the rear file's second mebibyte; a player gives up.
                EXPECT_TRUE(QTest::qWaitFor([&] { return stall.HeldHere() > 0; }, 10000));
                EXPECT_TRUE(ThreadNames().filter(QStringLiteral("card")).size() > 0)
                    << "the threads waiting on the card say so: " << ThreadNames().join(' ').toStdString();
                EXPECT_TRUE(SilentCard::ThroughReadHeldBy(playing, player));
            }
            EXPECT_TRUE(AwaitLabel(copier, GetText(kCardNotAnsweringText))) << Label(copier).toStdString();
            // The held read answers while the card still counts as silent: the copy's next call
            // fails at once, and the copy waits on.
            stall.Answer();
            EXPECT_TRUE(QTest::qWaitFor([&] { return stall.HeldHere() == 0; }, 10000));
            EXPECT_TRUE(copier.IsCopying());
            EXPECT_TRUE(AwaitLabel(copier, GetText(kCardNotAnsweringText))) << Label(copier).toStdString();
            // The card's check finds it answering.
            player.Answer();
            return true;
        });
        EXPECT_FALSE(result.cancelled);
        EXPECT_TRUE(result.failures.empty()) << result.failures.front().reason.toStdString();
        EXPECT_EQ(result.copied, (QStringList {front, rear, next}));
        for (const QString& source : {front, rear, next})
            EXPECT_TRUE(Read(target.filePath(QFileInfo(source).fileName())) == Read(source)) << source.toStdString();
        EXPECT_EQ(Listing(target.path()), (QStringList {"alwa_20200101_120000_F.avi", "alwa_20200101_120000_R.avi",
                                                        "alwa_20200101_120100_F.avi"}));
        EXPECT_TRUE(boxes.Shown().empty());
    }
}

// Cancel while the copy waits for a silent card, part of a file written: the copy ends at once,
// no target and no temporary file left, no file taken for failed.
TEST_F(RecordingCopierStallTest, CancelWhileTheCardDoesNotAnswerLeavesNothingBehind)
{
    const StandInCard card(m_card.path());
    const QString front = Write("alwa_20200101_120000_F.avi", 3 * kMiB);
    const QString playing = Write("playing.bin", 4096);
    FaultyCardReads player(".bin", FaultyCardReads::Fault::Hold);
    FaultyCardReads stall("_F.avi", FaultyCardReads::Fault::Hold, kMiB);
    MessageBoxRecorder boxes;
    CRecordingCopier copier(&m_owner, m_card.path());
    const CRecordingCopier::Result result = AwaitCopy(copier, [&] {
        if (!copier.Copy({front}, m_target.path()) || !QTest::qWaitFor([&] { return stall.HeldHere() > 0; }, 10000))
            return false;
        EXPECT_TRUE(SilentCard::ThroughReadHeldBy(playing, player));
        stall.Answer();
        EXPECT_TRUE(QTest::qWaitFor([&] { return stall.HeldHere() == 0; }, 10000));
        EXPECT_TRUE(AwaitLabel(copier, GetText(kCardNotAnsweringText))) << Label(copier).toStdString();
        ClickCancel(copier);
        return true;
    });
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.copied.isEmpty());
    EXPECT_TRUE(result.failures.empty());
    EXPECT_TRUE(Listing(m_target.path()).isEmpty()) << Listing(m_target.path()).join(' ').toStdString();
    EXPECT_TRUE(boxes.Shown().empty()) << "a copy cancelled before anything was copied needs no word";
    player.Answer();
}

// While it lives, looking up a path under folder (the copy's survey) keeps its answer back, as a
// network share that stopped answering does; when it goes, the held look-ups answer.
class HangingFolder {
public:
    explicit HangingFolder(const QString& folder)
    {
        const std::lock_guard lock(s_mutex);
        s_folder = QFile::encodeName(folder);
        s_hanging = true;
        CRecordingCopyJob::SetLookCall(&Look);
    }
    ~HangingFolder()
    {
        std::unique_lock lock(s_mutex);
        s_hanging = false;
        s_changed.notify_all();
        s_changed.wait(lock, [] { return s_held == 0; });
        CRecordingCopyJob::SetLookCall(nullptr);
    }
    HangingFolder(const HangingFolder&) = delete;
    HangingFolder& operator=(const HangingFolder&) = delete;

private:
    static int Look(const char* path, struct stat* status)
    {
        std::unique_lock lock(s_mutex);
        if (QByteArray(path).startsWith(s_folder + '/')) {
            ++s_held;
            s_changed.wait(lock, [] { return !s_hanging; });
            --s_held;
            s_changed.notify_all();
        }
        lock.unlock();
        return ::stat(path, status);
    }

    static inline std::mutex s_mutex;
    static inline std::condition_variable s_changed;
    static inline QByteArray s_folder;
    static inline bool s_hanging = false;
    static inline int s_held = 0;
};

// The destination hangs while the copy looks its targets up: the progress names the destination,
// and a Cancel after the card's silent time leaves the card answering (the destination's own
// device is the one that does not).
TEST_F(RecordingCopierStallTest, AHangingDestinationIsNamedAndNeverTakenForTheCard)
{
    const StandInCard card(m_card.path());
    const StandInCard destinationDevice(m_target.path());
    const QString front = Write("alwa_20200101_120000_F.avi", 4096);
    const std::string source = QFile::encodeName(front).toStdString();
    MessageBoxRecorder boxes;
    CRecordingCopier copier(&m_owner, m_card.path());
    copier.SetNoAnswerTimeout(1000);
    const HangingFolder destination(m_target.path());
    const CRecordingCopier::Result result = AwaitCopy(copier, [&] {
        if (!copier.Copy({front}, m_target.path()))
            return false;
        const QString named = GetText(kDestinationNotAnsweringText).arg(QDir::toNativeSeparators(m_target.path()));
        EXPECT_TRUE(AwaitLabel(copier, named)) << Label(copier).toStdString();
        const std::string target = QFile::encodeName(m_target.filePath("alwa_20200101_120000_F.avi")).toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return CCardState::HeldFor(target) >= CardTimeLimits::kHeldBySilentCard; }, 10000));
        ClickCancel(copier);
        return true;
    });
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(CCardState::Answers(CCardState::CardOf(source))) << "the card was blamed for the destination";
    EXPECT_EQ(CCardState::HeldFor(source).count(), 0);
    EXPECT_TRUE(Listing(m_target.path()).isEmpty());
}

} // namespace
