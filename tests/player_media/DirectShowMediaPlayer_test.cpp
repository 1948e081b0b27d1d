// The older family's player opens a recording on a thread of its own: Open returns at once,
// what the window asks meanwhile is applied once the recording is in, a recording that cannot
// be opened says so afterwards, and a recording replaced or closed before it was in never
// plays. On a card that stops answering, nothing the window asks waits for the card.

#include "../playback/MediaClips.h"

#include "platform/CardState.h"
#include "player/DirectShowMediaPlayer.h"
#include "playback/BasicAudio.h"
#include "playback/VideoPanel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// A card that stops answering: while the gate is shut, every positioned read of the process
// (the player's file source reads with them) waits for it to open again; or, when the gate
// holds one file only, every request about that file waits, as on a frozen mount: its
// opening, every look at its kind and size (statx, as Qt's file information asks; fstat, as
// the file source asks of the file it opened), every read and its closing (of a file opened to
// be read: a descriptor that only names it asks nothing of the mount when it closes).
namespace card {
std::mutex mutex;
std::condition_variable changed;
bool shut = false;
ino_t only = 0;       // the file whose requests the shut gate holds; 0: every file's reads
std::string onlyPath; // the path of that file
std::string folder;   // its folder, standing for the card
int waiting = 0;      // requests held at the gate

ino_t InodeOf(int fd)
{
    struct stat status {};
    return syscall(SYS_fstat, fd, &status) == 0 ? status.st_ino : 0;
}

void HoldWhileShut(std::unique_lock<std::mutex>& lock)
{
    ++waiting;
    changed.notify_all();
    changed.wait(lock, [] { return !shut; });
    --waiting;
}

// A request about the open file fd, of the one file held or, with every file, a read.
void HoldFile(int fd, bool read)
{
    std::unique_lock lock(mutex);
    if (shut && ((only == 0 && read) || (only != 0 && InodeOf(fd) == only)))
        HoldWhileShut(lock);
}

// A request about the file at path, of the one file held.
void HoldPath(const char* path)
{
    std::unique_lock lock(mutex);
    if (shut && only != 0 && path && onlyPath == path)
        HoldWhileShut(lock);
}

int OpenAt(int folder, const char* path, int flags, va_list more)
{
    const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(more, mode_t) : 0;
    HoldPath(path);
    return int(syscall(SYS_openat, folder, path, flags, mode));
}
} // namespace card

extern "C" ssize_t pread(int fd, void* data, size_t size, off_t offset)
{
    card::HoldFile(fd, true);
    return syscall(SYS_pread64, fd, data, size, offset);
}

extern "C" int statx(int folder, const char* path, int flags, unsigned int mask, struct statx* status) noexcept
{
    card::HoldPath(path);
    return int(syscall(SYS_statx, folder, path, flags, mask, status));
}

extern "C" int fstat(int fd, struct stat* status) noexcept
{
    card::HoldFile(fd, false);
    return int(syscall(SYS_fstat, fd, status));
}

extern "C" int fstat64(int fd, struct stat64* status) noexcept
{
    card::HoldFile(fd, false);
    return int(syscall(SYS_fstat, fd, status));
}

extern "C" int close(int fd)
{
    // A descriptor that only names the file (O_PATH, as the card's state resolves a path with)
    // asks its file system nothing when it goes.
    if ((syscall(SYS_fcntl, fd, F_GETFL) & O_PATH) == 0)
        card::HoldFile(fd, false);
    return int(syscall(SYS_close, fd));
}

extern "C" int open(const char* path, int flags, ...)
{
    va_list more;
    va_start(more, flags);
    const int fd = card::OpenAt(AT_FDCWD, path, flags, more);
    va_end(more);
    return fd;
}

extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));

extern "C" int openat(int folder, const char* path, int flags, ...)
{
    va_list more;
    va_start(more, flags);
    const int fd = card::OpenAt(folder, path, flags, more);
    va_end(more);
    return fd;
}

namespace {

class OpeningPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("GST_AUDIOSINK", "fakesink");
        ASSERT_FALSE(clips::LongAviWithAudio().isEmpty()) << "ffmpeg could not make the clips";
        panel.resize(320, 240);
        panel.show();
        player = std::make_unique<CDirectShowMediaPlayer>(&panel, true);
        opened = std::make_unique<QSignalSpy>(player.get(), &CMediaPlayer::Opened);
        failed = std::make_unique<QSignalSpy>(player.get(), &CMediaPlayer::OpenFailed);
    }

    // Waits for one of the two answers to an Open.
    bool WaitForAnswer()
    {
        return clips::WaitUntil([&] { return opened->count() + failed->count() > 0; }, clips::kOpenWait);
    }
    long EngineVolume() const
    {
        long volume = 1;
        player->Engine().BasicAudio()->get_Volume(&volume);
        return volume;
    }

    CVideoPanel panel;
    std::unique_ptr<CDirectShowMediaPlayer> player;
    std::unique_ptr<QSignalSpy> opened;
    std::unique_ptr<QSignalSpy> failed;
};

void ShutCard(bool shut)
{
    std::string folder;
    {
        std::lock_guard lock(card::mutex);
        card::shut = shut;
        card::only = 0;
        card::changed.notify_all();
        std::swap(folder, card::folder);
    }
    if (shut)
        return;
    // A card that held a read long enough counts as silent until its check comes back, which
    // it does now that the card answers.
    for (int i = 0; i < 1000 && CCardState::ChecksRunning() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!folder.empty())
        CCardState::RemoveCardFolder(folder);
}

// The card holds the reads of the file at path only: a file elsewhere is read as ever. The
// file's folder stands for the card (CCardState), apart from the clips played as local files.
void ShutCardFor(const QString& path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    const std::string folder = QFile::encodeName(QFileInfo(path).absolutePath()).toStdString();
    CCardState::AddCardFolder(folder);
    std::lock_guard lock(card::mutex);
    card::shut = true;
    card::only = status.st_ino;
    card::onlyPath = QFile::encodeName(path).toStdString();
    card::folder = folder;
}

bool CardHoldsARead()
{
    std::lock_guard lock(card::mutex);
    return card::waiting > 0;
}

// Runs the window's calls here and tells whether they returned while the card stayed silent.
// A watchdog opens the card when they hang, so that a failing test ends.
bool ReturnsWhileTheCardIsSilent(const std::function<void()>& calls)
{
    std::atomic<bool> returned {false};
    std::atomic<bool> opened {false};
    std::thread watchdog([&] {
        std::unique_lock lock(card::mutex);
        if (!card::changed.wait_for(lock, std::chrono::seconds(20), [&] { return returned.load(); })) {
            opened = true;
            card::shut = false;
            card::changed.notify_all();
        }
    });
    calls();
    {
        std::lock_guard lock(card::mutex);
        returned = true;
        card::changed.notify_all();
    }
    watchdog.join();
    return !opened;
}

} // namespace

class SilentCardPlayer : public OpeningPlayer {
protected:
    void TearDown() override { ShutCard(false); }

    static constexpr double kFrameMs = 1000.0 / 30; // the clips'

    // Opens a recording and plays it until the card stops answering and the file source, soon
    // needing a block it has not read yet, waits for it.
    void PlayUntilTheCardHoldsARead()
    {
        opened->clear();
        ASSERT_TRUE(player->Open(clips::LargeAvi(), true)); // more than is read ahead of the pictures
        ASSERT_TRUE(WaitForAnswer());
        ASSERT_EQ(opened->count(), 1);
        ASSERT_TRUE(player->Play());
        ASSERT_TRUE(clips::WaitUntil([&] { return player->Position() > 300; }));
        ShutCard(true);
        ASSERT_TRUE(clips::WaitUntil(CardHoldsARead, clips::kOpenWait));
    }

    // The pictures shown so far, and where the last one stands in the recording.
    struct Shown {
        std::uint64_t count = 0;
        std::int64_t ms = -1;
    };
    Shown ShownNow()
    {
        std::uint64_t count = 0;
        LONGLONG time = -1;
        player->Engine().GetShownPictures(&count, &time);
        return {count, time < 0 ? -1 : time / 10000};
    }
    // Runs the event loop until no new picture came for a second.
    bool PicturesStandStill()
    {
        std::uint64_t last = ShownNow().count;
        QElapsedTimer still;
        still.start();
        return clips::WaitUntil([&] {
            if (const std::uint64_t now = ShownNow().count; now != last) {
                last = now;
                still.restart();
            }
            return still.elapsed() >= 1000;
        }, clips::kOpenWait);
    }

    // Hands the player a recording of dir that the card holds every request of, and waits until
    // the card holds one.
    void OpenWhileTheCardHoldsIt(const QTemporaryDir& dir)
    {
        const QString onCard = dir.filePath("card.avi");
        ASSERT_TRUE(QFile::copy(clips::LongAviWithAudio(), onCard));
        ShutCardFor(onCard);
        ASSERT_TRUE(player->Open(onCard, true));
        ASSERT_TRUE(clips::WaitUntil(CardHoldsARead, clips::kOpenWait));
    }
};

TEST_F(OpeningPlayer, WhatIsAskedWhileOpeningIsAppliedOnceTheRecordingIsIn)
{
    ASSERT_TRUE(player->Open(clips::LongAviWithAudio(), true));
    // Answered at once as an open recording would be, its length not known yet.
    EXPECT_EQ(player->State(), MediaState::Stopped);
    EXPECT_EQ(player->Duration(), -1);
    EXPECT_FALSE(player->Pause()); // nothing plays yet
    EXPECT_TRUE(player->Play());
    EXPECT_EQ(player->State(), MediaState::Playing);
    EXPECT_TRUE(player->Seek(4000));
    EXPECT_EQ(player->Position(), 4000);
    EXPECT_TRUE(player->SetRate(2.0));
    EXPECT_FALSE(player->SetRate(0.0));
    EXPECT_TRUE(player->SetVolume(50));
    EXPECT_TRUE(player->Pause());
    EXPECT_EQ(player->State(), MediaState::Paused);
    EXPECT_TRUE(player->NativeVideoSize().isEmpty());

    ASSERT_TRUE(WaitForAnswer());
    EXPECT_EQ(opened->count(), 1);
    EXPECT_EQ(failed->count(), 0);
    EXPECT_EQ(player->Engine().GetState(), PLAYER_PAUSED);
    EXPECT_EQ(player->State(), MediaState::Paused);
    EXPECT_NEAR(player->Duration(), 12000, 200);
    EXPECT_NEAR(player->Position(), 4000, 500);
    EXPECT_EQ(EngineVolume(), CDirectShowMediaPlayer::VolumeForLevel(50));
    EXPECT_EQ(player->NativeVideoSize(), QSize(320, 240));

    // Played on from there at the rate asked for, which the engine holds.
    EXPECT_EQ(player->Engine().GetRate(), 2.0);
    ASSERT_TRUE(player->Play());
    const std::int64_t from = player->Position();
    EXPECT_TRUE(clips::WaitUntil([&] { return player->Position() > from + 1000; }, clips::kOpenWait));
    EXPECT_EQ(player->Engine().GetRate(), 2.0);
}

TEST_F(OpeningPlayer, ARecordingThatCannotBeOpenedSaysSoAfterwards)
{
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"not media", clips::NotMedia()},
        {"missing", clips::Folder() + QStringLiteral("/no-such-recording.avi")},
        {"a folder", clips::Folder()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened->clear();
        failed->clear();
        ASSERT_TRUE(player->Open(c.path, true));
        EXPECT_TRUE(player->Play());
        ASSERT_TRUE(WaitForAnswer());
        EXPECT_EQ(failed->count(), 1);
        EXPECT_EQ(opened->count(), 0);
        EXPECT_NE(player->State(), MediaState::Playing);
        EXPECT_EQ(player->Duration(), -1);
    }
    // The player opens the next good recording all the same.
    opened->clear();
    failed->clear();
    ASSERT_TRUE(player->Open(clips::AviWithAudio(), true));
    ASSERT_TRUE(WaitForAnswer());
    EXPECT_EQ(opened->count(), 1);
}

TEST_F(OpeningPlayer, OnlyTheLastRecordingHandedOverOpensAndAClosedOneStaysClosed)
{
    // Three in a row, as a held PageDown hands them over: the first is on its way, the second
    // is replaced by the third before it started.
    ASSERT_TRUE(player->Open(clips::LongAviWithAudio(), true));
    player->Play();
    ASSERT_TRUE(player->Open(clips::AviWithoutAudio(), true));
    ASSERT_TRUE(player->Open(clips::AviWithAudio(), true));
    EXPECT_EQ(player->State(), MediaState::Stopped); // the last one was not asked to play
    ASSERT_TRUE(WaitForAnswer());
    clips::WaitUntil([] { return false; }, 300); // nothing more comes
    EXPECT_EQ(opened->count(), 1);
    EXPECT_NEAR(player->Duration(), 3000, 200);
    EXPECT_EQ(player->State(), MediaState::Stopped);

    // Closed while it opens: never plays, and says nothing.
    opened->clear();
    ASSERT_TRUE(player->Open(clips::LongAviWithAudio(), true));
    player->Play();
    player->Close();
    EXPECT_EQ(player->State(), MediaState::Stopped);
    EXPECT_FALSE(player->Play());
    clips::WaitUntil([] { return false; }, 1500);
    EXPECT_EQ(opened->count(), 0);
    EXPECT_EQ(player->State(), MediaState::Stopped);
    EXPECT_EQ(player->Duration(), -1);
}

TEST_F(OpeningPlayer, APlayerGoneWhileItOpensLeavesNothingBehind)
{
    ASSERT_TRUE(player->Open(clips::LongAviWithAudio(), true));
    player->Play();
    opened.reset();
    failed.reset();
    player.reset(); // waits for its opening thread; nothing reaches a player that is gone
    clips::WaitUntil([] { return false; }, 200);
}

TEST_F(OpeningPlayer, AJumpRunsOnThePlayersThreadAndWhatIsAskedMeanwhileFollowsIt)
{
    ASSERT_TRUE(player->Open(clips::LongAviWithAudio(), true));
    ASSERT_TRUE(WaitForAnswer());
    ASSERT_EQ(opened->count(), 1);
    ASSERT_TRUE(player->Play());
    ASSERT_TRUE(clips::WaitUntil([&] { return player->Position() > 300; }));

    // The jump waits for the thread that reads the file, not here: the player answers at once
    // as one at the new position, with its length and picture.
    EXPECT_TRUE(player->Seek(6000));
    EXPECT_EQ(player->Position(), 6000);
    EXPECT_EQ(player->State(), MediaState::Playing);
    EXPECT_NEAR(player->Duration(), 12000, 200);
    EXPECT_EQ(player->NativeVideoSize(), QSize(320, 240));
    // A second jump and a pause asked meanwhile follow the first.
    EXPECT_TRUE(player->Seek(2000));
    EXPECT_TRUE(player->Pause());
    EXPECT_EQ(player->State(), MediaState::Paused);
    ASSERT_TRUE(clips::WaitUntil([&] { return player->Engine().GetState() == PLAYER_PAUSED; }, clips::kOpenWait));
    // Paused where the second jump went, or a little on from there, however long the engine
    // took to pause: before the first jump's place.
    const std::int64_t pausedAt = player->Position();
    EXPECT_GE(pausedAt, 1990);
    EXPECT_LT(pausedAt, 6000);
    EXPECT_EQ(player->State(), MediaState::Paused);

    // Closed during a jump: nothing of the recording stays open.
    ASSERT_TRUE(player->Play());
    EXPECT_TRUE(player->Seek(8000));
    player->Close();
    EXPECT_TRUE(clips::WaitUntil([&] { return player->Engine().GetState() == PLAYER_STOPPED && player->Duration() < 0; }));
    EXPECT_EQ(opened->count(), 1);
    EXPECT_EQ(failed->count(), 0);
}

TEST_F(SilentCardPlayer, TheWindowsCallsReturnWhileTheFileSourceWaitsForTheCard)
{
    const struct {
        const char* name;
        std::function<void(CMediaPlayer&)> calls; // as the window makes them
        MediaState after;                        // once the card answers again
    } cases[] = {
        {"a step: paused, moved 3 s on, played",
         [](CMediaPlayer& p) {
             p.Pause();
             p.Duration();
             p.Seek(p.Position() + 3000);
             p.Play();
         },
         MediaState::Playing},
        {"a jump, then the timer's questions, rate and volume",
         [](CMediaPlayer& p) {
             p.Seek(p.Position() + 5000);
             p.State();
             p.Position();
             p.Duration();
             p.SetRate(2.0);
             p.SetVolume(30);
             p.SetMute(true);
         },
         MediaState::Playing},
        {"a pause", [](CMediaPlayer& p) { p.Pause(); }, MediaState::Paused},
        {"twice the rate", [](CMediaPlayer& p) { p.SetRate(2.0); }, MediaState::Playing},
        {"closed, as when the card is taken for silent", [](CMediaPlayer& p) { p.Close(); }, MediaState::Stopped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(PlayUntilTheCardHoldsARead());

        EXPECT_TRUE(ReturnsWhileTheCardIsSilent([&] { c.calls(*player); }));

        // The card answers again: the player carries on as asked, or is closed for good.
        ShutCard(false);
        if (c.after == MediaState::Stopped) {
            EXPECT_TRUE(clips::WaitUntil([&] { return player->Engine().GetState() == PLAYER_STOPPED && player->Duration() < 0; }));
        } else {
            const PlayerState engine = c.after == MediaState::Playing ? PLAYER_RUNNING : PLAYER_PAUSED;
            EXPECT_TRUE(clips::WaitUntil([&] { return player->Engine().GetState() == engine && player->State() == c.after; }));
        }
        player->Close();
        ASSERT_TRUE(clips::WaitUntil([&] { return player->Engine().GetState() != PLAYER_RUNNING && player->Duration() < 0; }));
    }
}

// The card stops answering for a while as the recording plays. The player tells it (the card
// holds what the recording needs next) and waits in its read; held by whoever drives it (a
// Pause, as the pair holds it), its picture and position stand. Once the card answers it says
// so, and played on, the pictures go on from the one that stood, none left out.
TEST_F(SilentCardPlayer, AStallIsToldAndAHoldLeavesNoPictureOut)
{
    QSignalSpy waits(player.get(), &CMediaPlayer::CardWaitChanged);
    const auto told = [&](CardWait wait) {
        return !waits.isEmpty() && waits.last().at(0).value<CardWait>() == wait;
    };
    ASSERT_NO_FATAL_FAILURE(PlayUntilTheCardHoldsARead());
    // Held (and silent at once, when the card stopped while much was read ahead).
    ASSERT_TRUE(clips::WaitUntil([&] { return !waits.isEmpty(); }, clips::kOpenWait));
    EXPECT_EQ(waits.first().at(0).value<CardWait>(), CardWait::Held);
    ASSERT_TRUE(player->Pause());
    ASSERT_TRUE(PicturesStandStill());
    const Shown stood = ShownNow();
    const std::int64_t position = player->Position();
    EXPECT_NEAR(position, stood.ms, kFrameMs);

    ShutCard(false);
    ASSERT_TRUE(clips::WaitUntil([&] { return told(CardWait::Answering); }, clips::kOpenWait));
    EXPECT_EQ(player->State(), MediaState::Paused);
    EXPECT_EQ(player->Position(), position);
    ASSERT_TRUE(player->Play());
    // A second of pictures: as many as the time they span, from the one the stall stood at.
    ASSERT_TRUE(clips::WaitUntil([&] { return ShownNow().count >= stood.count + 30; }, clips::kOpenWait));
    const Shown on = ShownNow();
    const auto spanned = std::llround(double(on.ms - stood.ms) / kFrameMs);
    EXPECT_LE(spanned, std::int64_t(on.count - stood.count) + 2) << "from " << stood.ms << " ms to " << on.ms << " ms";
    EXPECT_GE(on.ms, stood.ms) << "an earlier picture came again";
    player->Close();
}

// the player.
TEST_F(SilentCardPlayer, TheNextRecordingPlaysWhileTheCardHoldsTheOneLetGo)
{
    QTemporaryDir dir;
    const QString onCard = dir.filePath("card.avi");
    ASSERT_TRUE(QFile::copy(clips::LargeAvi(), onCard)); // more than is read ahead of the pictures
    const struct {
        const char* name;
        bool playing; // the card stops while it plays, or before it opens
        bool closed;  // the window closes it before handing the next one over
    } cases[] = {
        {"closed while it played", true, true},
        {"replaced while it played", true, false},
        {"closed while it opened", false, true},
        {"replaced while it opened", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened->clear();
        failed->clear();
        if (c.playing) {
            ASSERT_TRUE(player->Open(onCard, true));
            ASSERT_TRUE(WaitForAnswer());
            ASSERT_EQ(opened->count(), 1);
            ASSERT_TRUE(player->Play());
            ASSERT_TRUE(clips::WaitUntil([&] { return player->Position() > 300; }));
            opened->clear();
            ShutCardFor(onCard); // the file source soon needs a block it has not read yet
        } else {
            ShutCardFor(onCard);
            ASSERT_TRUE(player->Open(onCard, true)); // the splitter waits for the file's header
        }
        ASSERT_TRUE(clips::WaitUntil(CardHoldsARead, clips::kOpenWait));

        if (c.closed)
            player->Close();
        ASSERT_TRUE(player->Open(clips::AviWithAudio(), true));
        ASSERT_TRUE(player->Play());
        EXPECT_TRUE(clips::WaitUntil([&] { return opened->count() + failed->count() > 0; }, clips::kOpenWait));
        EXPECT_EQ(opened->count(), 1);
        EXPECT_EQ(failed->count(), 0);
        const std::uint64_t before = panel.FrameSink()->Stats().presented;
        EXPECT_TRUE(clips::WaitUntil([&] { return panel.FrameSink()->Stats().presented >= before + 5; }, clips::kOpenWait));
        EXPECT_TRUE(CardHoldsARead());

        ShutCard(false);
        player->Close();
        ASSERT_TRUE(clips::WaitUntil([&] { return player->Engine().GetState() != PLAYER_RUNNING && player->Duration() < 0; }));
    }
}

// A card where every request about the file waits, its opening, a look at its kind and its
// closing as much as a read: the player's opening thread never waits for the card outside the
// file source, which lets go of the card when the next recording is handed over, so that one
// opens while the card still holds the first.
TEST_F(SilentCardPlayer, TheNextRecordingOpensWhileTheCardHoldsEveryRequestOfTheOneLetGo)
{
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(OpenWhileTheCardHoldsIt(dir));
    ASSERT_TRUE(player->Open(clips::AviWithAudio(), true));
    EXPECT_TRUE(clips::WaitUntil([&] { return opened->count() + failed->count() > 0; }, clips::kOpenWait));
    EXPECT_EQ(opened->count(), 1);
    EXPECT_EQ(failed->count(), 0);
    EXPECT_TRUE(CardHoldsARead());
    opened.reset();
    failed.reset();
    EXPECT_TRUE(ReturnsWhileTheCardIsSilent([&] { player.reset(); }));
}

TEST_F(SilentCardPlayer, APlayerGoneWhileTheCardHoldsItsOpeningLeavesAtOnce)
{
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(OpenWhileTheCardHoldsIt(dir));
    opened.reset();
    failed.reset();
    EXPECT_TRUE(ReturnsWhileTheCardIsSilent([&] { player.reset(); }));
}
