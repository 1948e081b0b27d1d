// The worker that runs calls which may wait on a card: a caller gets each answer, or stops
// waiting (Abandon, a time limit) while the call is held; the thread then cleans up once the
// held call comes back, long after its worker is gone. The calls ask a folder that stands for a
// card of its own.

#include "platform/AbandonableWorker.h"

#include "tests/support/FolderCard.h"
#include "tests/support/HeldCall.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

using Gate = HeldCall;

TEST(AbandonableWorker, RunsEachCallOnOneThreadOfItsOwnAndWaitsForIt)
{
    const FolderCard card;
    CAbandonableWorker worker;
    std::thread::id first;
    std::thread::id second;
    ASSERT_TRUE(worker.Run([&first] { first = std::this_thread::get_id(); }, {card.Path()}));
    ASSERT_TRUE(worker.Run([&second] { second = std::this_thread::get_id(); }, {card.Path()}, 5s));
    EXPECT_EQ(first, second);
    EXPECT_NE(first, std::this_thread::get_id());
    EXPECT_FALSE(worker.Abandoned());
}

// Both ways of letting go of a held call: Abandon from another thread, and the time limit.
TEST(AbandonableWorker, AHeldCallIsLetGoAndTheCleanupWaitsForItsAnswer)
{
    const FolderCard card;
    for (const bool byTimeLimit : {false, true}) {
        SCOPED_TRACE(byTimeLimit ? "time limit" : "Abandon");
        auto gate = std::make_shared<Gate>();
        auto cleanedUp = std::make_shared<std::atomic<bool>>(false);
        auto worker = std::make_unique<CAbandonableWorker>([cleanedUp] { *cleanedUp = true; });

        std::future<bool> answered = std::async(std::launch::async, [&] {
            const auto held = [gate] { gate->Wait(); };
            return byTimeLimit ? worker->Run(held, {card.Path()}, 50ms) : worker->Run(held, {card.Path()});
        });
        ASSERT_TRUE(Eventually([&] { return gate->entered.load(); }));
        if (!byTimeLimit)
            worker->Abandon();
        EXPECT_FALSE(answered.get());
        EXPECT_EQ(gate->waiting.load(), 1) << "the caller was let go while the call is still held";
        EXPECT_TRUE(worker->Abandoned());

        bool ran = false;
        EXPECT_FALSE(worker->Run([&ran] { ran = true; }, {card.Path()})); // later calls fail at once
        EXPECT_FALSE(ran);

        worker.reset(); // does not wait for the held call
        EXPECT_FALSE(cleanedUp->load());
        gate->Open();
        EXPECT_TRUE(Eventually([&] { return cleanedUp->load(); }));
    }
}

TEST(AbandonableWorker, RunWithinTellsWhetherTheCallAnsweredInTime)
{
    const FolderCard card;
    auto answer = std::make_shared<std::atomic<int>>(0);
    EXPECT_TRUE(CAbandonableWorker::RunWithin(5s, [answer] { *answer = 7; }, {card.Path()}));
    EXPECT_EQ(answer->load(), 7);

    auto gate = std::make_shared<Gate>();
    EXPECT_FALSE(CAbandonableWorker::RunWithin(50ms, [gate] { gate->Wait(); }, {card.Path()}));
    // The caller was let go with the gate still shut: the call, once its thread runs, is held.
    EXPECT_TRUE(Eventually([&] { return gate->waiting.load() == 1; }));
    gate->Open();
}

// Held calls share one limit: the answers of the others come back, and the wait is one limit
// long however many are held.
// On the application's thread, a card call waited for within a limit lets the application's
// other events run meanwhile (its windows paint and answer the desktop): here a timer set before
// the wait, which lets the held call come back, so the wait ends answered long before its limit.
// A worker's own Run, which a caller may share with nothing else, waits still.
TEST(AbandonableWorker, TheApplicationsEventsRunWhileItsThreadWaitsWithinALimit)
{
    const FolderCard card;
    {
        auto gate = std::make_shared<Gate>();
        QTimer::singleShot(0, [gate] { gate->Open(); });
        EXPECT_TRUE(CAbandonableWorker::RunWithin(20s, [gate] { gate->Wait(); }, {card.Path()}));
    }
    {
        auto gate = std::make_shared<Gate>();
        QTimer::singleShot(0, [gate] { gate->Open(); });
        EXPECT_EQ(CAbandonableWorker::RunEachWithin(20s, {{[gate] { gate->Wait(); }, {card.Path()}}, {[] {}, {card.Path()}}}),
                  (std::vector<bool> {true, true}));
    }
    {
        auto gate = std::make_shared<Gate>();
        bool ran = false;
        QTimer::singleShot(0, [&ran] { ran = true; });
        CAbandonableWorker worker;
        std::thread opener([gate] {
            while (!gate->entered)
                std::this_thread::sleep_for(1ms);
            gate->Open();
        });
        EXPECT_TRUE(worker.Run([gate] { gate->Wait(); }, {card.Path()}, 20s));
        opener.join();
        EXPECT_FALSE(ran);
        QCoreApplication::processEvents();
        EXPECT_TRUE(ran);
    }
}

TEST(AbandonableWorker, RunEachWithinWaitsOneLimitForAllCalls)
{
    // A limit each would keep the caller 30 limits; the bound is 10 limits, which one limit
    // and the threads' starts do not reach on a loaded machine. The limit is long enough for
    // the answering calls' threads to start and answer there.
    constexpr int kHeld = 30;
    constexpr auto kLimit = 2s;
    const FolderCard card;
    auto gate = std::make_shared<Gate>();
    auto answers = std::make_shared<std::atomic<int>>(0);
    std::vector<CAbandonableWorker::CardCall> calls;
    std::vector<bool> expected;
    for (int i = 0; i < 2 * kHeld; ++i) {
        if (i % 2 == 0)
            calls.push_back({[gate] { gate->Wait(); }, {card.Path()}});
        else
            calls.push_back({[answers] { ++*answers; }, {card.Path()}});
        expected.push_back(i % 2 != 0);
    }
    const auto start = std::chrono::steady_clock::now();
    const std::vector<bool> answered = CAbandonableWorker::RunEachWithin(kLimit, std::move(calls));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(answered, expected);
    EXPECT_EQ(answers->load(), kHeld);
    EXPECT_TRUE(Eventually([&] { return gate->waiting.load() == kHeld; })) << "the calls let go are still held";
    EXPECT_LT(waited, 10 * kLimit) << "held calls wait one limit, not one each";
    gate->Open();
    EXPECT_TRUE(CAbandonableWorker::RunEachWithin(5s, {}).empty());
}

// A window's question to the card that it does not wait for: the calls start at once, and
// Answers tells nothing, without waiting, while one is held within the limit; then what
// RunEachWithin would have told: each call that returned, and, once the limit passed, the held
// one let go while the card still holds it. The answers stay as first told.
TEST(AbandonableWorker, EachAskedTellsItsAnswersWithoutWaitingForThem)
{
    const FolderCard card;
    for (const bool answeredInTime : {true, false}) {
        SCOPED_TRACE(answeredInTime ? "the held call answers in time" : "the limit passes");
        auto gate = std::make_shared<Gate>();
        auto answers = std::make_shared<std::atomic<int>>(0);
        CAbandonableWorker::EachAsked asked(answeredInTime ? 60s : 50ms,
                                            {{[gate] { gate->Wait(); }, {card.Path()}}, {[answers] { ++*answers; }, {card.Path()}}});
        ASSERT_TRUE(Eventually([&] { return gate->entered.load() && answers->load() == 1; })) << "the calls did not start";
        if (answeredInTime) {
            EXPECT_FALSE(asked.Answers().has_value()) << "told while a call is held within the limit";
            gate->Open();
        }
        ASSERT_TRUE(Eventually([&] { return asked.Answers().has_value(); }));
        const std::vector<bool> expected {answeredInTime, true};
        EXPECT_EQ(*asked.Answers(), expected);
        if (!answeredInTime) {
            EXPECT_EQ(gate->waiting.load(), 1) << "let go while the card still holds it";
            gate->Open();
            EXPECT_TRUE(Eventually([&] { return gate->waiting.load() == 0; }));
            EXPECT_EQ(*asked.Answers(), expected);
        }
    }
    CAbandonableWorker::EachAsked none(60s, {});
    EXPECT_EQ(none.Answers(), std::optional<std::vector<bool>>(std::vector<bool> {}));
}

} // namespace
