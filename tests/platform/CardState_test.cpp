// Whether a card answers: once a call the card held was let go, later calls on that card fail
// at once on no thread of their own, one check asks the card again, and the card answers again
// once the check comes back. A card is the device that holds its files, however a path reaches
// it. A call let go soon, on another card, or held from before the card answered again changes
// nothing; a call that throws fails, and the worker goes on; every card thread says so by its
// name.

#include "platform/AbandonableWorker.h"
#include "platform/CardFile.h"
#include "platform/CardState.h"
#include "platform/CardThread.h"
#include "platform/CardTimeLimits.h"

#include "tests/support/CardHoldingAFile.h"
#include "tests/support/FolderCard.h"
#include "tests/support/HeldCall.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace {

using namespace std::chrono_literals;

using Gate = HeldCall;

// The name the system knows a thread of this process by.
std::string NameOfThread(const std::string& id)
{
    std::ifstream comm("/proc/self/task/" + id + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

std::string ThisThread()
{
    return std::to_string(::syscall(SYS_gettid));
}

// Threads started for card calls, told by their names from the other threads of the test
// program (whatever earlier tests left to end meanwhile, only fewer of them can remain).
int CardThreads()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        const std::string name = NameOfThread(entry.path().filename().string());
        count += name == CardThread::kWorkerName || name == CardThread::kCheckName;
    }
    return count;
}

// A folder standing for a card holds the paths under it by their text, whole names only; a path
// elsewhere is on the device that holds it (how links lead there: CardOf_test.cpp).
TEST(CardState, AFolderStandingForACardHoldsThePathsUnderItByTheirText)
{
    QTemporaryDir base;
    const std::string parent = QFile::encodeName(base.path()).toStdString();
    const std::string root = parent + "/card";
    for (const char* name : {"card", "cardboard"})
        ASSERT_TRUE(QDir(base.path()).mkdir(QString::fromLatin1(name)));
    for (const char* name : {"cardboard/a.mp4", "elsewhere.mp4"})
        ASSERT_TRUE(QFile(base.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly));
    const CCardState::Card local = CCardState::CardOf(parent);
    CCardState::AddCardFolder(root);
    const CCardState::Card card = CCardState::CardOf(root);
    EXPECT_NE(card, local);
    struct stat proc {};
    ASSERT_EQ(::stat("/proc", &proc), 0);
    const struct {
        std::string path;
        CCardState::Card card;
    } cases[] = {
        {root + "/DCIM/a.mp4", card},
        {root + "//DCIM/./b.avi", card},
        {root + "/DCIM/../c.avi", card},
        {root + "/../card/d.avi", card},
        {parent + "/cardboard/a.mp4", local}, // a name that only begins like it
        {root + "/../elsewhere.mp4", local},
        {"/proc", {std::uint64_t(proc.st_dev)}}, // a mount point of the system's table
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CCardState::CardOf(c.path).device, c.card.device);
    }
    CCardState::RemoveCardFolder(root);
}

TEST(CardState, ACallHeldAndLetGoMakesTheCardSilentUntilItsOneCheckComesBack)
{
    const FolderCard card;
    const FolderCard otherCard;
    auto gate = std::make_shared<Gate>();
    const CAbandonableWorker::CardQuestion question {card.Path(), [gate] { gate->Wait(); }};

    // Let go soon, as when the user moves on while a healthy card still reads: nothing changes.
    EXPECT_FALSE(CAbandonableWorker::RunWithin(50ms, [gate] { gate->Wait(); }, question));
    EXPECT_TRUE(CCardState::Answers(card.Path()));
    EXPECT_EQ(CCardState::ChecksRunning(), 0);

    // Held longer than any card that answers would hold it.
    EXPECT_FALSE(CAbandonableWorker::RunWithin(CardTimeLimits::kHeldBySilentCard + 100ms, [gate] { gate->Wait(); },
                                               question));
    EXPECT_FALSE(CCardState::Answers(card.Path()));
    EXPECT_TRUE(CCardState::Answers(otherCard.Path()));
    ASSERT_TRUE(Eventually([&] { return gate->waiting.load() == 3; })); // two calls and the check
    EXPECT_EQ(CCardState::ChecksRunning(), 1);

    // Later calls on the card fail at once, run nothing and start no thread.
    const int threads = CardThreads();
    std::atomic<int> ran {0};
    for (int i = 0; i < 30; ++i) {
        CAbandonableWorker worker;
        EXPECT_FALSE(worker.Run([&ran] { ++ran; }, question));
        CCardFile file;
        std::uint64_t size = 0;
        EXPECT_FALSE(file.Open(card.File("a.mp4"), &size));
    }
    EXPECT_EQ(ran.load(), 0);
    EXPECT_LE(CardThreads(), threads);
    // Another call let go does not start a second check.
    const CCardState::Card held = CCardState::CardOf(card.Path());
    CCardState::CallAbandoned(held, CCardState::CallStarted(held), [gate] { gate->Wait(); });
    EXPECT_EQ(CCardState::ChecksRunning(), 1);
    // Another card is asked as ever.
    EXPECT_TRUE(CAbandonableWorker::RunWithin(5s, [&ran] { ++ran; }, {otherCard.Path()}));
    EXPECT_EQ(ran.load(), 1);

    // The card answers: the check comes back, and calls go through again.
    gate->Open();
    ASSERT_TRUE(Eventually([&] { return CCardState::Answers(card.Path()); }));
    EXPECT_EQ(CCardState::ChecksRunning(), 0);
    EXPECT_TRUE(CAbandonableWorker::RunWithin(5s, [&ran] { ++ran; }, question));
    EXPECT_EQ(ran.load(), 2);
}

// Calls each waited for a moment only, as when the user presses PageDown every tenth of a second:
// on a card that answers (however slowly) the card stays answering; on one that stopped holding
// its reads (it may still answer other calls), once it has held one for the limit.
TEST(CardState, CallsAbandonedSoonSilenceOnlyACardThatAnswersNone)
{
    const FolderCard slowCard;
    for (int i = 0; i < 20; ++i) {
        auto slowAnswer = std::make_shared<Gate>();
        EXPECT_FALSE(CAbandonableWorker::RunWithin(20ms, [slowAnswer] { slowAnswer->Wait(); }, {slowCard.Path()}));
        slowAnswer->Open(); // the slow answer comes before the next call
        ASSERT_TRUE(Eventually([&] { return slowAnswer->waiting.load() == 0; }));
    }
    EXPECT_TRUE(CCardState::Answers(slowCard.Path()));

    const FolderCard stoppedCard;
    auto gate = std::make_shared<Gate>();
    const CAbandonableWorker::CardQuestion question {stoppedCard.Path(), [gate] { gate->Wait(); }};
    int calls = 0;
    const auto start = std::chrono::steady_clock::now();
    while (CCardState::Answers(stoppedCard.Path()) && std::chrono::steady_clock::now() - start < 20s) {
        // It still answers an open, say, and holds the reads.
        CAbandonableWorker::RunWithin(5s, [] {}, question);
        EXPECT_FALSE(CAbandonableWorker::RunWithin(100ms, [gate] { gate->Wait(); }, question));
        ++calls;
    }
    EXPECT_FALSE(CCardState::Answers(stoppedCard.Path()));
    EXPECT_GE(std::chrono::steady_clock::now() - start, CardTimeLimits::kHeldBySilentCard);
    EXPECT_LT(calls, 200);
    gate->Open();
    EXPECT_TRUE(Eventually([&] { return CCardState::Answers(stoppedCard.Path()); }));
}

// A read of a card file that the card holds, let go late: the next open of any file of that
// card fails at once, and the card's check asks the card the held read again.
TEST(CardState, ACardFileReadHeldAndLetGoLateSilencesItsCard)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("held.mp4");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(QByteArray(64 * 1024, 'x')), 64 * 1024);
    }
    const std::string encoded = QFile::encodeName(path).toStdString();
    std::uint64_t size = 0;
    {
        const CardHoldingAFile holding(path);
        const CCardState::Card card = CCardState::CardOf(encoded);
        auto reading = std::make_unique<CCardFile>();
        ASSERT_TRUE(reading->Open(encoded, &size));
        auto read = std::async(std::launch::async, [&] {
            unsigned char buffer[16];
            return reading->Read(0, buffer, sizeof buffer);
        });
        ASSERT_TRUE(Eventually([] { return CardHoldingAFile::Waiting() == 1; }));
        std::this_thread::sleep_for(CardTimeLimits::kHeldBySilentCard + 100ms);
        reading->Abandon();
        EXPECT_EQ(read.get(), -1);
        EXPECT_FALSE(CCardState::Answers(card));
        EXPECT_TRUE(Eventually([] { return CardHoldingAFile::Waiting() == 2; })); // the check's read

        // The open is not asked of the card (the open itself would pass): it fails with the
        // card's check still held.
        CCardFile next;
        EXPECT_FALSE(next.Open(encoded, &size));
        EXPECT_EQ(next.LastAnswer(), CardAnswer::NotAnswering);
        EXPECT_EQ(CardHoldingAFile::Waiting(), 2);
    } // the card lets go of its reads: the check comes back
    EXPECT_EQ(CCardState::ChecksRunning(), 0);
    CCardFile again;
    EXPECT_TRUE(again.Open(encoded, &size));
}

// The card's check found it answering while one call it held before is still stuck (a request
// the card never gives back): that call no longer counts, so a later call let go soon leaves the
// card answering, and the card's clock starts from the calls made since.
TEST(CardState, ACallStuckFromBeforeTheCardAnsweredAgainNeitherSilencesItNorCounts)
{
    const FolderCard card;
    auto stuck = std::make_shared<Gate>();
    auto check = std::make_shared<Gate>();
    EXPECT_FALSE(CAbandonableWorker::RunWithin(CardTimeLimits::kHeldBySilentCard + 100ms, [stuck] { stuck->Wait(); },
                                               {card.Path(), [check] { check->Wait(); }}));
    ASSERT_FALSE(CCardState::Answers(card.Path()));
    EXPECT_GE(CCardState::HeldFor(card.File("a.mp4")), CardTimeLimits::kHeldBySilentCard);
    check->Open();
    ASSERT_TRUE(Eventually([&] { return CCardState::Answers(card.Path()); }));
    EXPECT_EQ(CCardState::HeldFor(card.File("a.mp4")), 0ms) << "the stuck call is from before";

    auto next = std::make_shared<Gate>();
    EXPECT_FALSE(CAbandonableWorker::RunWithin(50ms, [next] { next->Wait(); }, {card.File("a.mp4")}));
    EXPECT_TRUE(CCardState::Answers(card.Path()));
    EXPECT_EQ(CCardState::ChecksRunning(), 0);
    EXPECT_GT(CCardState::HeldFor(card.Path()), 0ms) << "the call made since is held";
    next->Open();
    ASSERT_TRUE(Eventually([&] { return CCardState::HeldFor(card.Path()) == 0ms; }));
    // Nor does a call wait for its turn behind it.
    CAbandonableWorker::CardQuestion behind(card.File("a.mp4"));
    behind.behindAbandoned = true;
    CAbandonableWorker worker;
    EXPECT_TRUE(worker.Run([] {}, behind));
    stuck->Open();
    EXPECT_TRUE(Eventually([&] { return CCardState::HeldFor(card.Path()) == 0ms; }));
}

// Another caller waits on a slow answer without giving up (a copy, say): the card is not silent
// when a call of its own is let go soon. The card's clock tells how long that call is held.
TEST(CardState, ACardIsSilentByTheAgeOfTheCallLetGoNotByAnotherCallersCall)
{
    const FolderCard card;
    auto gate = std::make_shared<Gate>();
    CAbandonableWorker patient;
    auto waiting = std::async(std::launch::async, [&] { return patient.Run([gate] { gate->Wait(); }, {card.Path()}); });
    ASSERT_TRUE(Eventually([&] { return gate->entered.load(); }));
    std::this_thread::sleep_for(CardTimeLimits::kHeldBySilentCard + 100ms);
    EXPECT_GE(CCardState::HeldFor(card.File("DCIM/a.mp4")), CardTimeLimits::kHeldBySilentCard);

    EXPECT_FALSE(CAbandonableWorker::RunWithin(50ms, [gate] { gate->Wait(); }, {card.Path()}));
    EXPECT_TRUE(CCardState::Answers(card.Path()));
    gate->Open();
    EXPECT_TRUE(waiting.get());
}

// A card file's call (behindAbandoned) on a card that holds a call abandoned waits for its turn
// on no thread of its own, asking nothing of the card: it runs once the card answers the held
// call, fails once the card falls silent (the held call held past the limit, with nothing else
// let go: the card's check asks the held call again), and ends at once when its caller
// abandons it. Behind a call that nobody abandoned it runs at once.
TEST(CardState, ACallBehindAnAbandonedHeldCallWaitsForItsTurnOnNoThread)
{
    enum class Then { Nothing, CardAnswers, CardFallsSilent, CallerAbandons };
    const struct {
        const char* what;
        bool heldAbandoned; // the held call's caller gave up on it
        Then then;
        bool runs;
    } cases[] = {
        {"behind a call nobody abandoned", false, Then::Nothing, true},
        {"the card answers the held call", true, Then::CardAnswers, true},
        {"the card falls silent", true, Then::CardFallsSilent, false},
        {"its caller abandons it", true, Then::CallerAbandons, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FolderCard card;
        auto gate = std::make_shared<Gate>();
        const auto held = [gate] { gate->Wait(); };
        CAbandonableWorker holding;
        auto first = std::async(std::launch::async, [&] { return holding.Run(held, {card.Path(), held}); });
        ASSERT_TRUE(Eventually([&] { return gate->entered.load(); }));
        if (c.heldAbandoned) {
            holding.Abandon();
            EXPECT_FALSE(first.get());
            ASSERT_TRUE(CCardState::Answers(card.Path())) << "let go soon: the card may still answer";
        }

        const int threads = CardThreads();
        CAbandonableWorker next;
        std::atomic<bool> ran {false};
        CAbandonableWorker::CardQuestion question(card.File("a.mp4"));
        question.behindAbandoned = true;
        auto second = std::async(std::launch::async, [&] { return next.Run([&ran] { ran = true; }, question); });
        if (c.then != Then::Nothing) {
            std::this_thread::sleep_for(50ms); // a call with a turn of its own would have run
            EXPECT_FALSE(ran.load()) << "ran while the card held the call abandoned";
            EXPECT_LE(CardThreads(), threads) << "a thread started for the waiting call";
        }
        switch (c.then) {
        case Then::Nothing:
            break;
        case Then::CardAnswers:
            gate->Open();
            break;
        case Then::CardFallsSilent:
            EXPECT_TRUE(Eventually([&] { return !CCardState::Answers(card.Path()); }));
            EXPECT_TRUE(Eventually([&] { return gate->waiting.load() == 2; })) << "the check asks the held call again";
            break;
        case Then::CallerAbandons:
            next.Abandon();
            break;
        }
        EXPECT_EQ(second.get(), c.runs);
        EXPECT_EQ(ran.load(), c.runs);
        gate->Open();
        if (!c.heldAbandoned)
            EXPECT_TRUE(first.get());
        EXPECT_TRUE(Eventually([] { return CCardState::ChecksRunning() == 0; }));
    }
}

// Two writable folders on different devices, when the machine has them: the card's and a local
// one.
struct TwoDevices {
    TwoDevices()
    {
        struct stat local {};
        ::stat(QFile::encodeName(localDir.path()).constData(), &local);
        for (const char* candidate : {"/dev/shm", "/run/user", "/var/tmp"}) {
            struct stat there {};
            if (::stat(candidate, &there) != 0 || there.st_dev == local.st_dev)
                continue;
            cardDir = std::make_unique<QTemporaryDir>(QString::fromLatin1(candidate) + "/tavo-card-XXXXXX");
            if (cardDir->isValid())
                return;
            cardDir.reset();
        }
    }
    QTemporaryDir localDir;
    std::unique_ptr<QTemporaryDir> cardDir;
};

bool WriteFile(const QString& path, qsizetype size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, 'x')) == size;
}

// The card reached through a symbolic link on the local disk (~/dashcam -> /mnt/card) is the
// card's device: its read held and let go late silences that device, whichever path leads to
// it, while a file on the local disk is opened and read at once.
TEST(CardState, ALinkedCardIsItsDeviceAndAFileOnAnotherDeviceIsNeverRefusedForIt)
{
    const TwoDevices devices;
    if (!devices.cardDir)
        GTEST_SKIP() << "no second writable device at hand";
    const QString cardFile = devices.cardDir->filePath("DCIM/a.mp4");
    const QString localFile = devices.localDir.filePath("b.mp4");
    ASSERT_TRUE(WriteFile(cardFile, 64 * 1024));
    ASSERT_TRUE(WriteFile(devices.cardDir->filePath("DCIM/c.mp4"), 16));
    ASSERT_TRUE(WriteFile(localFile, 64 * 1024));
    const QString link = devices.localDir.filePath("dashcam");
    ASSERT_TRUE(QFile::link(devices.cardDir->path(), link));
    const std::string throughLink = QFile::encodeName(link + "/DCIM/a.mp4").toStdString();
    const std::string otherOnCard = QFile::encodeName(devices.cardDir->filePath("DCIM/c.mp4")).toStdString();
    const std::string local = QFile::encodeName(localFile).toStdString();

    std::uint64_t size = 0;
    {
        const CardHoldingAFile holding(cardFile, CardHoldingAFile::Card::ItsDevice);
        auto reading = std::make_unique<CCardFile>();
        ASSERT_TRUE(reading->Open(throughLink, &size)); // the card answered where the link leads
        EXPECT_EQ(CCardState::CardOf(throughLink), CCardState::CardOf(otherOnCard));
        EXPECT_NE(CCardState::CardOf(throughLink), CCardState::CardOf(local));
        auto read = std::async(std::launch::async, [&] {
            unsigned char buffer[16];
            return reading->Read(0, buffer, sizeof buffer);
        });
        ASSERT_TRUE(Eventually([] { return CardHoldingAFile::Waiting() == 1; }));
        std::this_thread::sleep_for(CardTimeLimits::kHeldBySilentCard + 100ms);
        EXPECT_GE(CCardState::HeldFor(otherOnCard), CardTimeLimits::kHeldBySilentCard);
        EXPECT_EQ(CCardState::HeldFor(local), 0ms);
        reading->Abandon();
        EXPECT_EQ(read.get(), -1);
        EXPECT_EQ(reading->LastAnswer(), CardAnswer::NotAnswering);

        // Calls through the link and straight to the card's mount both count against the card.
        for (const std::string& onCard : {throughLink, otherOnCard}) {
            SCOPED_TRACE(onCard);
            EXPECT_FALSE(CCardState::Answers(onCard));
            CCardFile next;
            EXPECT_FALSE(next.Open(onCard, &size));
            EXPECT_EQ(next.LastAnswer(), CardAnswer::NotAnswering);
        }
        // The local disk answers as ever.
        EXPECT_TRUE(CCardState::Answers(local));
        CCardFile elsewhere;
        ASSERT_TRUE(elsewhere.Open(local, &size));
        unsigned char buffer[16];
        EXPECT_EQ(elsewhere.Read(0, buffer, sizeof buffer), 16);
        // The held read and the card's check, once the check's thread has reached the card.
        EXPECT_TRUE(Eventually([] { return CardHoldingAFile::Waiting() == 2; }));
    } // the card lets go of its reads: the check comes back
    EXPECT_TRUE(CCardState::Answers(throughLink));
    CCardFile again;
    EXPECT_TRUE(again.Open(throughLink, &size));
}

TEST(CardState, ACallThatThrowsFailsAndTheWorkerGoesOn)
{
    const struct {
        const char* name;
        CAbandonableWorker::Call call;
    } cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }},
        {"a length beyond any", [] { throw std::length_error("vector"); }},
    };
    const FolderCard card;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAbandonableWorker worker;
        EXPECT_FALSE(worker.Run(c.call, {card.Path()}));
        EXPECT_FALSE(worker.Abandoned());
        bool ran = false;
        EXPECT_TRUE(worker.Run([&ran] { ran = true; }, {card.Path()}));
        EXPECT_TRUE(ran);
        EXPECT_FALSE(CAbandonableWorker::RunWithin(5s, c.call, {card.Path()}));
        EXPECT_EQ(CAbandonableWorker::RunEachWithin(5s, {{c.call, {card.Path()}}, {[] {}, {card.Path()}}}),
                  (std::vector<bool> {false, true}));
    }
    // The cleanup may throw too.
    {
        CAbandonableWorker worker([] { throw std::bad_alloc(); });
        EXPECT_TRUE(worker.Run([] {}, {card.Path()}));
    }
    CAbandonableWorker unused([] { throw std::bad_alloc(); });
}

// The system gives no thread: a call fails without running, the cleanup runs at once, and a
// card whose held call is let go stays answering (no check can ask it again, so its calls wait
// as before rather than fail for good). Once threads start again, so do the calls.
TEST(CardState, WithNoThreadToStartCallsFailAndNoCardFallsSilent)
{
    const FolderCard card;
    auto gate = std::make_shared<Gate>();
    CAbandonableWorker holding;
    auto held = std::async(std::launch::async, [&] {
        return holding.Run([gate] { gate->Wait(); }, {card.Path(), [gate] { gate->Wait(); }});
    });
    ASSERT_TRUE(Eventually([&] { return gate->entered.load(); }));
    std::this_thread::sleep_for(CardTimeLimits::kHeldBySilentCard + 100ms);

    CardThread::RefuseStartsForTesting(true);
    holding.Abandon();
    EXPECT_FALSE(held.get());
    EXPECT_TRUE(CCardState::Answers(card.Path()));
    EXPECT_EQ(CCardState::ChecksRunning(), 0);
    bool ran = false;
    bool cleanedUp = false;
    {
        CAbandonableWorker worker([&cleanedUp] { cleanedUp = true; });
        EXPECT_FALSE(worker.Run([&ran] { ran = true; }, {card.Path()}));
        EXPECT_FALSE(worker.Abandoned());
        EXPECT_FALSE(CAbandonableWorker::RunWithin(5s, [&ran] { ran = true; }, {card.Path()}));
        EXPECT_EQ(CAbandonableWorker::RunEachWithin(5s, {{[&ran] { ran = true; }, {card.Path()}}}), std::vector<bool> {false});
        EXPECT_FALSE(ran);
    }
    EXPECT_TRUE(cleanedUp); // at the destruction: no thread ever ran

    CardThread::RefuseStartsForTesting(false);
    CAbandonableWorker worker;
    EXPECT_TRUE(worker.Run([&ran] { ran = true; }, {card.Path()}));
    EXPECT_TRUE(ran);
    gate->Open();
}

TEST(CardState, AWorkerWhoseCallsAllFailAtOnceStartsNoThreadAndCleansUpAtOnce)
{
    const FolderCard card;
    bool cleanedUp = false;
    const int threads = CardThreads();
    {
        CAbandonableWorker worker([&cleanedUp] { cleanedUp = true; });
        worker.Abandon();
        EXPECT_FALSE(worker.Run([] {}, {card.Path()}));
        EXPECT_LE(CardThreads(), threads);
    }
    EXPECT_TRUE(cleanedUp);
}

// A worker held in a call on the card, and the card's check, are found by their names.
TEST(CardState, EveryCardThreadIsNamedForTheCard)
{
    const FolderCard card;
    auto gate = std::make_shared<Gate>();
    auto workerThread = std::make_shared<std::promise<std::string>>();
    auto checkThread = std::make_shared<std::promise<std::string>>();
    const auto held = [gate, workerThread] {
        workerThread->set_value(ThisThread());
        gate->Wait();
    };
    const auto again = [gate, checkThread] {
        checkThread->set_value(ThisThread());
        gate->Wait();
    };
    EXPECT_FALSE(CAbandonableWorker::RunWithin(CardTimeLimits::kHeldBySilentCard + 100ms, held, {card.Path(), again}));
    EXPECT_EQ(NameOfThread(workerThread->get_future().get()), CardThread::kWorkerName);
    EXPECT_EQ(NameOfThread(checkThread->get_future().get()), CardThread::kCheckName);
    EXPECT_NE(std::string(CardThread::kWorkerName).find("card"), std::string::npos);
    EXPECT_NE(std::string(CardThread::kCheckName).find("card"), std::string::npos);
    gate->Open();
    EXPECT_TRUE(Eventually([&] { return CCardState::Answers(card.Path()); }));
}

} // namespace
