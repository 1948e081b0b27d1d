// Whether a card answers: once a call the card held was let go, later calls on that card fail
// at once on no thread of their own, one check asks the card again, and the card answers again
// once the check comes back. A call let go soon, or on another card, changes nothing; a call
// that throws fails, and the worker goes on.

#include "platform/AbandonableWorker.h"
#include "platform/CardFile.h"
#include "platform/CardState.h"
#include "platform/CardTimeLimits.h"

#include "tests/support/CardHoldingAFile.h"
#include "tests/support/HeldCall.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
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

int ThreadsOfTheProcess()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// A folder standing for a card of its own, for the test's life.
class FolderCard {
public:
    FolderCard() : m_path(QFile::encodeName(m_dir.path()).toStdString()) { CCardState::AddCardFolder(m_path); }
    ~FolderCard() { CCardState::RemoveCardFolder(m_path); }
    const std::string& Path() const { return m_path; }
    std::string File(const char* name) const { return m_path + "/" + name; }

private:
    QTemporaryDir m_dir;
    std::string m_path;
};

TEST(CardState, TheCardOfAPathIsTheLongestMountPointHoldingItByItsTextAlone)
{
    const FolderCard card;
    const std::string& root = card.Path();
    const struct {
        std::string path;
        std::string card;
    } cases[] = {
        {root, root},
        {root + "/DCIM/a.mp4", root},
        {root + "//DCIM/./b.avi", root},
        {root + "/DCIM/../c.avi", root},
        {root + "/../" + std::filesystem::path(root).filename().string() + "/d.avi", root},
        {root + "board/a.mp4", CCardState::CardOf(root + "/..")}, // a name that only begins like it
        {root + "/../elsewhere.mp4", CCardState::CardOf(root + "/..")},
        {"/proc/self/status", "/proc"}, // a real mount point of the table
        {"/", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CCardState::CardOf(c.path), c.card);
    }
    EXPECT_NE(CCardState::CardOf(root + "/.."), root);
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
    const int threads = ThreadsOfTheProcess();
    std::atomic<int> ran {0};
    for (int i = 0; i < 30; ++i) {
        CAbandonableWorker worker;
        EXPECT_FALSE(worker.Run([&ran] { ++ran; }, std::nullopt, question));
        CCardFile file;
        std::uint64_t size = 0;
        EXPECT_FALSE(file.Open(card.File("a.mp4"), &size));
    }
    EXPECT_EQ(ran.load(), 0);
    EXPECT_LE(ThreadsOfTheProcess(), threads);
    // Another call let go late does not start a second check.
    CCardState::CallAbandoned(card.Path(), [gate] { gate->Wait(); });
    EXPECT_EQ(CCardState::ChecksRunning(), 1);
    // Another card is asked as ever.
    EXPECT_TRUE(CAbandonableWorker::RunWithin(5s, [&ran] { ++ran; }, {otherCard.Path(), {}}));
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
        EXPECT_FALSE(CAbandonableWorker::RunWithin(20ms, [] { std::this_thread::sleep_for(60ms); }, {slowCard.Path(), {}}));
        std::this_thread::sleep_for(100ms); // the slow answer comes meanwhile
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
        const std::string card = CCardState::CardOf(encoded);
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

        CCardFile next;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(next.Open(encoded, &size));
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        EXPECT_EQ(CardHoldingAFile::Waiting(), 2);
    } // the card lets go of its reads: the check comes back
    EXPECT_EQ(CCardState::ChecksRunning(), 0);
    CCardFile again;
    EXPECT_TRUE(again.Open(encoded, &size));
}

TEST(CardState, ACallThatThrowsFailsAndTheWorkerGoesOn)
{
    const struct {
        const char* name;
        CAbandonableWorker::Call call;
    } cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }},
        {"no thread", [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); }},
        {"a length beyond any", [] { throw std::length_error("vector"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAbandonableWorker worker;
        EXPECT_FALSE(worker.Run(c.call));
        EXPECT_FALSE(worker.Abandoned());
        bool ran = false;
        EXPECT_TRUE(worker.Run([&ran] { ran = true; }));
        EXPECT_TRUE(ran);
        EXPECT_FALSE(CAbandonableWorker::RunWithin(5s, c.call));
        EXPECT_EQ(CAbandonableWorker::RunEachWithin(5s, {c.call, [] {}}), (std::vector<bool> {false, true}));
    }
    // The cleanup may throw too.
    {
        CAbandonableWorker worker([] { throw std::bad_alloc(); });
        EXPECT_TRUE(worker.Run([] {}));
    }
    CAbandonableWorker unused([] { throw std::bad_alloc(); });
}

TEST(CardState, AWorkerWhoseCallsAllFailAtOnceStartsNoThreadAndCleansUpAtOnce)
{
    bool cleanedUp = false;
    const int threads = ThreadsOfTheProcess();
    {
        CAbandonableWorker worker([&cleanedUp] { cleanedUp = true; });
        worker.Abandon();
        EXPECT_FALSE(worker.Run([] {}));
        EXPECT_EQ(ThreadsOfTheProcess(), threads);
    }
    EXPECT_TRUE(cleanedUp);
}

} // namespace
