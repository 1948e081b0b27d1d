// Reads served from blocks read ahead: each read gets the file's bytes, and the card is asked
// only for what no kept block holds, from the first missing byte on: the requests the players'
// libraries make of a card while a recording opens and plays, counted on a file in memory.

#include "playback/BlockReader.h"
#include "playback/CardWaitWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace {

constexpr std::uint64_t kBlock = CBlockReader::kBlockSize;
constexpr std::uint64_t kFileSize = 40 * kBlock + 1000;

unsigned char ByteAt(std::uint64_t offset)
{
    return static_cast<unsigned char>((offset * 2654435761u) >> 13);
}

using Request = std::pair<std::uint64_t, std::uint64_t>; // offset, bytes returned

// A card holding kFileSize bytes, or fewer (a file cut short since it was opened), that logs
// each request and fails them all once told to.
struct CountingCard {
    std::uint64_t holds = kFileSize;
    bool failing = false;
    std::vector<Request> requests;

    CBlockReader::CardRead Reader()
    {
        return [this](std::uint64_t offset, unsigned char* buffer, std::size_t length) -> std::int64_t {
            if (failing)
                return -1;
            const std::uint64_t n = offset >= holds ? 0 : std::min<std::uint64_t>(length, holds - offset);
            for (std::uint64_t i = 0; i < n; ++i)
                buffer[i] = ByteAt(offset + i);
            requests.emplace_back(offset, n);
            return std::int64_t(n);
        };
    }
};

struct Step {
    const char* what;
    std::uint64_t offset;
    std::uint64_t length;
    std::vector<Request> requests; // what it asks of the card
};

// Each step reads on from the steps before it, with the same reader.
TEST(BlockReader, AsksTheCardOnlyForWhatNoKeptBlockHolds)
{
    const std::uint64_t index = kFileSize - 84000; // where a recording's index would lie
    const Step steps[] = {
        {"the first bytes: a block from the start", 0, 12, {{0, kBlock}}},
        {"the rest of the header, in the block", 12, 14000, {}},
        {"a table near the end: read to the end of the file", index, 8, {{index, kFileSize - index}}},
        {"the whole table, held", index, 84000 - 8, {}},
        {"back at the start, still held", 14012, 5000, {}},
        {"across the end of a block: only the missing part", kBlock - 10, 20, {{kBlock, kBlock}}},
        {"larger than a block: as asked", 10 * kBlock, 3 * kBlock, {{10 * kBlock, 3 * kBlock}}},
        {"a step back into the large read, held", 11 * kBlock, 100, {}},
        {"a fifth place: the least recently used block goes", 20 * kBlock, 100, {{20 * kBlock, kBlock}}},
        {"the block gone is read again", index, 100, {{index, kFileSize - index}}},
        {"at the end: nothing, and no request", kFileSize, 100, {}},
        {"past the end: nothing, and no request", kFileSize + 5000, 100, {}},
        {"the tail, cut at the end", kFileSize - 50, 4096, {}},
    };
    CountingCard card;
    CBlockReader reader(card.Reader(), kFileSize);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        card.requests.clear();
        std::vector<unsigned char> got(step.length, 0);
        const std::int64_t n = reader.Read(step.offset, got.data(), got.size());
        const std::uint64_t expected = step.offset >= kFileSize ? 0 : std::min(step.length, kFileSize - step.offset);
        ASSERT_EQ(n, std::int64_t(expected));
        for (std::uint64_t i = 0; i < expected; ++i)
            ASSERT_EQ(got[i], ByteAt(step.offset + i)) << "at " << step.offset + i;
        EXPECT_EQ(card.requests, step.requests);
    }
}

TEST(BlockReader, TellsAFailedRequestAndAFileCutShort)
{
    struct Case {
        const char* what;
        bool failing;
        std::uint64_t holds;
        std::uint64_t offset;
        std::int64_t result;
    };
    const Case cases[] = {
        {"a failed request fails the read", true, kFileSize, 0, -1},
        {"a file cut inside the read gives what it holds", false, kBlock + 100, kBlock, 100},
        {"a file cut before the read gives nothing", false, kBlock, kBlock + 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountingCard card;
        card.failing = c.failing;
        card.holds = c.holds;
        CBlockReader reader(card.Reader(), kFileSize);
        std::vector<unsigned char> got(1000);
        EXPECT_EQ(reader.Read(c.offset, got.data(), got.size()), c.result);
    }
}

// What the card returns passes the filter once, where it lies in the file, before it is served.
TEST(BlockReader, ServesWhatTheFilterMadeOfTheBlock)
{
    CountingCard card;
    std::vector<std::uint64_t> filtered;
    CBlockReader reader(card.Reader(), kFileSize, [&](std::uint64_t start, unsigned char* bytes, std::size_t) {
        filtered.push_back(start);
        if (start == 0)
            std::memcpy(bytes + 8, "JUNK", 4);
    });
    unsigned char got[12] = {};
    ASSERT_EQ(reader.Read(0, got, 4), 4);
    ASSERT_EQ(reader.Read(4, got, 12), 12);
    EXPECT_EQ(std::memcmp(got + 4, "JUNK", 4), 0);
    EXPECT_EQ(filtered, std::vector<std::uint64_t> {0});
}

} // namespace

namespace {

// What a card-wait watch told, in order, as it comes from the watch's thread.
class ToldWaits {
public:
    std::function<void(CardWait)> Callback()
    {
        return [this](CardWait wait) {
            std::lock_guard lock(m_mutex);
            m_told.push_back(wait);
            m_changed.notify_all();
        };
    }
    // Waits until count changes were told (or long past any healthy thread's start); what was told.
    std::vector<CardWait> Until(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_told.size() >= count; });
        return m_told;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<CardWait> m_told;
};

} // namespace

// The one witness of a card's wait: a call held past each limit is told once, in order, and the
// card's answer after it; calls answered within the held limit tell nothing.
TEST(CardWaitWatch, TellsAHeldReadASilentCardAndTheAnswer)
{
    using std::chrono::milliseconds;
    using W = CardWait;
    {
        ToldWaits told;
        CCardWaitWatch watch({milliseconds(0), milliseconds(0)}, told.Callback());
        watch.Asked();
        watch.Asked(); // a second call while the first waits: the oldest counts
        EXPECT_EQ(told.Until(2), (std::vector<W> {W::Held, W::Silent}));
        watch.Answered();
        watch.Answered();
        EXPECT_EQ(told.Until(3), (std::vector<W> {W::Held, W::Silent, W::Answering}));
    }
    {
        // Held, answered before the silent limit. The reader asks again the moment its call comes
        // back: the answer is told all the same, then the new call held.
        ToldWaits told;
        CCardWaitWatch watch({milliseconds(0), std::chrono::hours(1)}, told.Callback());
        watch.Asked();
        EXPECT_EQ(told.Until(1), (std::vector<W> {W::Held}));
        watch.Answered();
        watch.Asked();
        EXPECT_EQ(told.Until(3), (std::vector<W> {W::Held, W::Answering, W::Held}));
        watch.Answered();
        EXPECT_EQ(told.Until(4).back(), W::Answering);
    }
    ToldWaits told;
    {
        CCardWaitWatch patient({std::chrono::hours(1), std::chrono::hours(2)}, told.Callback());
        patient.Asked();
        patient.Answered();
        patient.Asked(); // still waiting when the watch goes: nothing told after it went
    }
    EXPECT_TRUE(told.Until(0).empty());
}
