// Copying recordings into a chosen folder: each row's own file, same names from different
// folders, the overwrite question, cancelling while the card holds a read (which the progress
// tells), a copy that runs while the window keeps answering, failures reported (with what was
// copied; a file that ends early is one), a copy that would land on another selected
// recording, and a destination that fills up.

#include "CopyTesting.h"

#include "app/ResourceManager.h"
#include "platform/CardState.h"
#include "platform/CardTimeLimits.h"
#include "platform/RecorderTypes.h"
#include "platform/ui/MessageBox.h"
#include "player/RecordingCopier.h"
#include "tests/support/StandInCard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// A no-answer time the test never reaches.
constexpr int kNever = std::numeric_limits<int>::max();

class RecordingCopierTest : public CopyTest {
protected:
    QString Write(const QString& relative, const QByteArray& content) const
    {
        const QString path = m_card.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    QTemporaryDir m_card, m_target;
    QWidget m_owner;
};

TEST_F(RecordingCopierTest, CopiesEachRowsOwnFileAndKeepsSameNamesApart)
{
    const QString a = Write("DCIM/NORMAL/alwa_20200101_120000_F.avi", "normal front");
    const QString b = Write("DCIM/EVENT/alwa_20200101_120000_F.avi", "event front");
    const QString c = Write("DCIM/alwa_20200101_120100_R.avi", QByteArray(3 << 20, 'r'));
    MessageBoxRecorder boxes;
    CRecordingCopier copier(&m_owner, m_card.path());
    const CRecordingCopier::Result result = Copied(copier, {a, b, c}, m_target.path());
    EXPECT_EQ(result.copied, (QStringList {a, b, c}));
    EXPECT_TRUE(result.failures.empty());
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(Read(m_target.filePath("DCIM/NORMAL/alwa_20200101_120000_F.avi")), "normal front");
    EXPECT_EQ(Read(m_target.filePath("DCIM/EVENT/alwa_20200101_120000_F.avi")), "event front");
    EXPECT_EQ(Read(m_target.filePath("alwa_20200101_120100_R.avi")), QByteArray(3 << 20, 'r'));
    EXPECT_EQ(Listing(m_target.path()), (QStringList {"DCIM", "alwa_20200101_120100_R.avi"})) << "no temporary file left";
}

TEST_F(RecordingCopierTest, NothingWithoutSourcesOrDestination)
{
    const QString a = Write("a.avi", "a");
    MessageBoxRecorder boxes;
    CRecordingCopier copier(&m_owner, m_card.path());
    EXPECT_FALSE(copier.Copy({}, m_target.path()));
    EXPECT_FALSE(copier.Copy({a}, QString()));
    EXPECT_FALSE(copier.IsCopying());
    EXPECT_EQ(copier.Progress(), nullptr);
    EXPECT_TRUE(Listing(m_target.path()).isEmpty());
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(RecordingCopierTest, AsksOnceBeforeReplacingExistingFiles)
{
    const QString a = Write("alwa_20200101_120000_F.avi", "new front");
    const QString b = Write("alwa_20200101_120000_R.avi", "new rear");
    QFile old(m_target.filePath("alwa_20200101_120000_F.avi"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old front");
    old.close();
    CRecordingCopier copier(&m_owner, m_card.path());
    {
        MessageBoxRecorder boxes(IDCANCEL);
        EXPECT_TRUE(Copied(copier, {a, b}, m_target.path()).cancelled);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].type & MB_TYPEMASK, MB_YESNOCANCEL);
        EXPECT_EQ(Listing(m_target.path()), QStringList {"alwa_20200101_120000_F.avi"});
    }
    {
        MessageBoxRecorder boxes(IDNO);
        EXPECT_EQ(Copied(copier, {a, b}, m_target.path()).copied, QStringList {b});
        EXPECT_EQ(Read(m_target.filePath("alwa_20200101_120000_F.avi")), "old front");
        EXPECT_EQ(Read(m_target.filePath("alwa_20200101_120000_R.avi")), "new rear");
    }
    {
        MessageBoxRecorder boxes(IDYES);
        EXPECT_EQ(Copied(copier, {a, b}, m_target.path()).copied.size(), 2);
        EXPECT_EQ(boxes.Shown().size(), 1u) << "one question for all the files";
        EXPECT_EQ(Read(m_target.filePath("alwa_20200101_120000_F.avi")), "new front");
    }
}

// The card holds a read: the progress names the file, its figure where the card stopped; once the
// card has held the read the no-answer time the progress says the card does not answer, its figure
// staying; Cancel ends the copy at once. Whether the card had held the read its silent-card time
// when Cancel let it go (the card then counts as silent, and its check asks it again) changes
// nothing of that.
TEST_F(RecordingCopierTest, CancelWhileTheCardHoldsAReadEndsTheCopyAndNamesWhatWasCopied)
{
    const QString small = Write("alwa_20200101_120000_F.avi", QByteArray(100 << 10, 'f'));
    const QString big = Write("alwa_20200101_120000_R.avi", QByteArray(8 << 20, 'r'));
    const QString after = Write("alwa_20200101_120100_F.avi", "after");
    const std::string held = QFile::encodeName(big).toStdString();
    const struct {
        const char* what;
        bool afterTheSilentTime;
    } cases[] = {
        {"Cancel as soon as the progress says the card does not answer", false},
        {"Cancel once the card held the read its silent-card time", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir target;
        const StandInCard standIn(m_card.path()); // a card that falls silent leaves the tests' disk alone
        FaultyCardReads card("_R.avi", FaultyCardReads::Fault::Hold);
        MessageBoxRecorder boxes;
        CRecordingCopier copier(&m_owner, m_card.path());
        copier.SetNoAnswerTimeout(kNever); // until the progress was seen naming the file
        const CRecordingCopier::Result result = AwaitCopy(copier, [&] {
            if (!copier.Copy({small, big, after}, target.path()) || !FaultyCardReads::AwaitHeld())
                return false;
            // The card holds the read of the second file; the copy's thread told the progress so
            // before it read, and the event loop brings that to it.
            QProgressDialog* progress = copier.Progress();
            EXPECT_TRUE(progress && progress->isVisible());
            const QLabel* label = progress ? progress->findChild<QLabel*>() : nullptr;
            EXPECT_TRUE(QTest::qWaitFor([&] { return label && label->text().contains("alwa_20200101_120000_R.avi"); }, 10000))
                << (label ? label->text().toStdString() : "no label");
            EXPECT_EQ(progress ? progress->value() : -1, 100);
            copier.SetNoAnswerTimeout(1000);
            EXPECT_TRUE(QTest::qWaitFor([&] { return label && label->text() == GetText(12023); }, 10000))
                << (label ? label->text().toStdString() : "no label");
            EXPECT_EQ(progress ? progress->value() : -1, 100);
            if (c.afterTheSilentTime)
                EXPECT_TRUE(QTest::qWaitFor([&] { return CCardState::HeldFor(held) >= CardTimeLimits::kHeldBySilentCard; }, 10000));
            // The user clicks Cancel.
            auto* cancel = progress ? progress->findChild<QPushButton*>() : nullptr;
            EXPECT_NE(cancel, nullptr);
            if (cancel)
                QTest::mouseClick(cancel, Qt::LeftButton);
            return true;
        });
        EXPECT_EQ(FaultyCardReads::Held(), 1) << "the copy ended without waiting for the card";
        if (c.afterTheSilentTime)
            EXPECT_FALSE(CCardState::Answers(held)) << "the card counts as silent while its check is held";
        EXPECT_TRUE(result.cancelled);
        EXPECT_EQ(result.copied, QStringList {small});
        EXPECT_TRUE(result.failures.empty());
        EXPECT_EQ(Listing(target.path()), QStringList {"alwa_20200101_120000_F.avi"}) << "whole files only, no temporary file";
        EXPECT_EQ(Read(target.filePath("alwa_20200101_120000_F.avi")), QByteArray(100 << 10, 'f'));
        EXPECT_FALSE(copier.IsCopying());
        // Cancelling is no failure: a note that names what was copied.
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].type & MB_ICONMASK, MB_ICONINFORMATION);
        const QString& text = boxes.Shown()[0].text;
        EXPECT_TRUE(text.startsWith(GetText(12015))) << text.toStdString();
        EXPECT_TRUE(text.contains(GetText(12016).arg(1).arg(3).arg(target.path(), small))) << text.toStdString();
        EXPECT_FALSE(text.contains(big));
    }
}

TEST_F(RecordingCopierTest, TheWindowKeepsAnsweringWhileTheCardHoldsARead)
{
    const QString front = Write("alwa_20200101_120000_F.avi", QByteArray(3 << 20, 'f'));
    const QString rear = Write("alwa_20200101_120000_R.avi", QByteArray(2 << 20, 'r'));
    FaultyCardReads card("_R.avi", FaultyCardReads::Fault::Hold);
    MessageBoxRecorder boxes;
    CRecordingCopier copier(&m_owner, m_card.path());
    copier.SetNoAnswerTimeout(kNever); // the progress names the file however long the card holds it
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    const CRecordingCopier::Result result = AwaitCopy(copier, [&] {
        if (!copier.Copy({front, rear}, m_target.path()))
            return false;
        EXPECT_TRUE(copier.IsCopying()) << "Copy returns while the copy runs";
        ticker.start(10);
        EXPECT_TRUE(FaultyCardReads::AwaitHeld());
        // While the card holds its answer the event loop runs and the progress shows where
        // the copy is.
        const int ticksWhenHeld = ticks;
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= ticksWhenHeld + 5; }, 5000));
        QProgressDialog* progress = copier.Progress();
        EXPECT_TRUE(progress && progress->isVisible());
        const QLabel* label = progress ? progress->findChild<QLabel*>() : nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return label && label->text().contains("alwa_20200101_120000_R.avi"); }, 10000))
            << (label ? label->text().toStdString() : "no label");
        EXPECT_EQ(progress ? progress->value() : -1, 3 << 10) << "the first file's kilobytes are done";
        EXPECT_TRUE(copier.IsCopying());
        FaultyCardReads::Release();
        return true;
    });
    EXPECT_EQ(result.copied, (QStringList {front, rear}));
    EXPECT_FALSE(result.cancelled);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(Read(m_target.filePath("alwa_20200101_120000_R.avi")), QByteArray(2 << 20, 'r'));
    EXPECT_EQ(Listing(m_target.path()), (QStringList {"alwa_20200101_120000_F.avi", "alwa_20200101_120000_R.avi"}));
}

// A read that fails, or a file that ends before the size it had when opened: that file is not
// copied (no target, no temporary file), and the summary names it and what was copied.
TEST_F(RecordingCopierTest, ACopyCutByTheCardNamesTheFailedAndTheCopiedFiles)
{
    const QString front = Write("alwa_20200101_120000_F.avi", "front");
    const QString rear = Write("alwa_20200101_120000_R.avi", QByteArray(2 << 20, 'r'));
    const struct {
        const char* what;
        FaultyCardReads::Fault fault;
    } cases[] = {
        {"a read fails", FaultyCardReads::Fault::Fail},
        {"the file ends early", FaultyCardReads::Fault::EndEarly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir target;
        FaultyCardReads card("_R.avi", c.fault);
        MessageBoxRecorder boxes;
        CRecordingCopier copier(&m_owner, m_card.path());
        const CRecordingCopier::Result result = Copied(copier, {front, rear}, target.path());
        EXPECT_EQ(result.copied, QStringList {front});
        ASSERT_EQ(result.failures.size(), 1u);
        EXPECT_EQ(result.failures[0].source, rear);
        EXPECT_EQ(result.failures[0].reason, QString::fromLocal8Bit(std::strerror(EIO)));
        EXPECT_EQ(Listing(target.path()), QStringList {"alwa_20200101_120000_F.avi"});
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].type & MB_ICONMASK, MB_ICONWARNING);
        const QString& text = boxes.Shown()[0].text;
        EXPECT_TRUE(text.contains(rear + ": " + result.failures[0].reason)) << text.toStdString();
        EXPECT_TRUE(text.contains(GetText(12016).arg(1).arg(2).arg(target.path(), front))) << text.toStdString();
    }
}

TEST_F(RecordingCopierTest, EveryFailedFileIsReported)
{
    const QString a = Write("alwa_20200101_120000_F.avi", "front");
    const QString b = Write("alwa_20200101_120000_R.avi", "rear");
    const QString missing = m_card.filePath("alwa_20200101_120100_F.avi");
    // A read-only folder; root writes into any folder, so there a path below a plain file
    // stands for a destination that cannot be written.
    QString destination = m_target.filePath("readonly");
    QDir().mkpath(destination);
    QFile::setPermissions(destination, QFile::ReadOwner | QFile::ExeOwner);
    if (geteuid() == 0) {
        QFile blocker(m_target.filePath("plainfile"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        destination = m_target.filePath("plainfile/sub");
    }
    MessageBoxRecorder boxes;
    CRecordingCopier copier(&m_owner, m_card.path());
    const CRecordingCopier::Result result = Copied(copier, {a, missing, b}, destination);
    EXPECT_TRUE(result.copied.isEmpty());
    ASSERT_EQ(result.failures.size(), 3u);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    for (const QString& path : {a, missing, b})
        EXPECT_TRUE(boxes.Shown()[0].text.contains(path)) << path.toStdString();
    EXPECT_NE(boxes.Shown()[0].type & MB_ICONMASK, 0u);
    QFile::setPermissions(m_target.filePath("readonly"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(RecordingCopierTest, CopyOntoItselfIsRefused)
{
    const QString a = Write("alwa_20200101_120000_F.avi", "front");
    MessageBoxRecorder boxes(IDYES);
    CRecordingCopier copier(&m_owner, m_card.path());
    const CRecordingCopier::Result result = Copied(copier, {a}, m_card.path());
    EXPECT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(Read(a), "front");
}

TEST_F(RecordingCopierTest, NeverWritesOverAnotherSelectedRecording)
{
    // Two trips with the same names (the recorder's clock was reset): one in the listed folder,
    // one in DCIM. Copied into DCIM, the first one's target is the second recording itself.
    const QString name = "alwa_20200101_120000_F.avi";
    struct Case {
        const char* what;
        QString destination; // relative to the listed folder
    };
    const Case cases[] = {
        {"destination named directly", "DCIM"},
        {"destination reached through a link", "link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir card;
        auto write = [&](const QString& relative, const QByteArray& content) {
            QDir().mkpath(QFileInfo(card.filePath(relative)).absolutePath());
            QFile f(card.filePath(relative));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
            return card.filePath(relative);
        };
        const QString first = write(name, "first trip");
        const QString second = write("DCIM/" + name, "second trip");
        ASSERT_TRUE(QFile::link(card.filePath("DCIM"), card.filePath("link")));
        MessageBoxRecorder boxes(IDYES);
        CRecordingCopier copier(&m_owner, card.path());
        const CRecordingCopier::Result result = Copied(copier, {first, second}, card.filePath(c.destination));
        EXPECT_EQ(Read(second), "second trip") << "a selected recording was overwritten";
        EXPECT_EQ(Read(card.filePath("DCIM/DCIM/" + name)), "second trip");
        EXPECT_EQ(Read(first), "first trip");
        EXPECT_EQ(result.copied, QStringList {second});
        ASSERT_EQ(result.failures.size(), 1u);
        EXPECT_EQ(result.failures[0].source, first);
        // The summary names the refused recording and why; no replace question was needed.
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].type & MB_TYPEMASK, MB_OK);
        EXPECT_TRUE(boxes.Shown()[0].text.contains(first));
        EXPECT_TRUE(boxes.Shown()[0].text.contains(GetText(12020).arg(second))) << boxes.Shown()[0].text.toStdString();
    }
}

// A destination that fills up: the system's reason, no partial file, and a file of that name
// that was already there stays as it was. Needs a small tmpfs (root); skipped without it.
TEST_F(RecordingCopierTest, FullDestinationGivesTheSystemsReasonAndLeavesNoPartialFile)
{
    const QByteArray mountPoint = QFile::encodeName(m_target.path());
    if (::mount("tavo-full", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "mount is not permitted here: " << std::strerror(errno);
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{mountPoint};
    const QString big = Write("alwa_20200101_120000_F.avi", QByteArray(1 << 20, 'f'));
    const QString other = Write("alwa_20200101_120000_R.avi", QByteArray(1 << 20, 'r'));
    {
        QFile old(m_target.filePath("alwa_20200101_120000_R.avi"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old rear");
    }
    MessageBoxRecorder boxes(IDYES);
    CRecordingCopier copier(&m_owner, m_card.path());
    const CRecordingCopier::Result result = Copied(copier, {big, other}, m_target.path());
    EXPECT_TRUE(result.copied.isEmpty());
    ASSERT_EQ(result.failures.size(), 2u);
    const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
    for (const CRecordingCopier::Failure& failure : result.failures)
        EXPECT_EQ(failure.reason.toStdString(), noSpace.toStdString()) << failure.source.toStdString();
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_TRUE(boxes.Shown().back().text.contains(noSpace));
    EXPECT_EQ(Listing(m_target.path()), QStringList {"alwa_20200101_120000_R.avi"}) << "no partial or temporary file";
    EXPECT_EQ(Read(m_target.filePath("alwa_20200101_120000_R.avi")), "old rear");
}

} // namespace
