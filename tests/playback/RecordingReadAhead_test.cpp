// A recording's read-ahead on a card in memory whose calls answer, hold, fail or find the card
// silent as each test says: the engine gets the file's bytes from few large requests, waits only
// for what is not read ahead, a stop or an interrupt ends that wait at once, and how the card
// stands is told from the level read ahead: held only when the card holds a call while little
// is read ahead, answering once enough is again.

#include "playback/RecordingReadAhead.h"

#include "platform/ChainedStop.h"

#include "tests/support/CardHoldingAFile.h"
#include "tests/support/HeldCall.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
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
using Outcome = CRecordingReadAhead::Outcome;

constexpr std::size_t kBlock = CRecordingReadAhead::kBlockSize;
constexpr std::uint64_t kFileSize = 24 * kBlock + 1000;

unsigned char ByteAt(std::uint64_t offset)
{
    return static_cast<unsigned char>((offset * 2654435761u) >> 13);
}

// The card as the test drives it, shared with the read-ahead's file.
struct Card {
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t sizeOpened = kFileSize; // the size the file has when it is opened
    std::uint64_t holds = kFileSize;      // the bytes it holds (fewer: cut short since)
    bool noFile = false;
    bool holding = false;                 // calls wait until it answers
    bool silent = false;                  // calls fail at once as on a silent card
    std::optional<std::uint64_t> failsAt; // a read of this byte fails
    int failures = -1;                    // how many times it fails (-1: every time)
    std::optional<std::uint64_t> holdsFrom; // reads from here on wait while holding is off
    bool abandoned = false;
    int slowMs = 0;                       // each read answered this late
    int waiting = 0;                      // calls held now
    std::vector<std::uint64_t> reads;     // the offsets asked for
    std::vector<std::size_t> lengths;     // and the bytes
    std::uint64_t bytes = 0;              // read so far

    void Hold()
    {
        const std::lock_guard lock(mutex);
        holding = true;
    }
    void Answer()
    {
        const std::lock_guard lock(mutex);
        holding = false;
        holdsFrom.reset();
        changed.notify_all();
    }
    void SetSilent(bool on)
    {
        const std::lock_guard lock(mutex);
        silent = on;
    }
    int Waiting()
    {
        const std::lock_guard lock(mutex);
        return waiting;
    }
    std::size_t Reads()
    {
        const std::lock_guard lock(mutex);
        return reads.size();
    }
    // How many reads asked for the byte at offset.
    int ReadsOf(std::uint64_t offset)
    {
        const std::lock_guard lock(mutex);
        int n = 0;
        for (std::size_t i = 0; i < reads.size(); ++i)
            n += reads[i] <= offset && offset < reads[i] + lengths[i] ? 1 : 0;
        return n;
    }
};

class CardFile : public CRecordingReadAhead::CardFile {
public:
    explicit CardFile(std::shared_ptr<Card> card) : m_card(std::move(card)) {}

    bool Open(std::uint64_t* size) override
    {
        std::unique_lock lock(m_card->mutex);
        if (!Answered(lock, 0))
            return false;
        m_foundNoFile = m_card->noFile;
        *size = m_card->sizeOpened;
        return !m_card->noFile;
    }
    std::int64_t Read(std::uint64_t offset, unsigned char* buffer, std::size_t length) override
    {
        std::unique_lock lock(m_card->mutex);
        m_card->reads.push_back(offset);
        m_card->lengths.push_back(length);
        if (!Answered(lock, offset))
            return -1;
        if (m_card->slowMs > 0) {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(m_card->slowMs));
            lock.lock();
        }
        if (m_card->failsAt && *m_card->failsAt >= offset && *m_card->failsAt < offset + length
            && m_card->failures != 0) {
            if (m_card->failures > 0)
                --m_card->failures;
            m_answer = CardAnswer::Failed;
            return -1;
        }
        const std::uint64_t n = offset >= m_card->holds ? 0 : std::min<std::uint64_t>(length, m_card->holds - offset);
        m_card->bytes += n;
        for (std::uint64_t i = 0; i < n; ++i)
            buffer[i] = ByteAt(offset + i);
        return std::int64_t(n);
    }
    CardAnswer LastAnswer() const override { return m_answer; }
    bool FoundNoFile() const override { return m_foundNoFile; }
    void Abandon() override
    {
        const std::lock_guard lock(m_card->mutex);
        m_card->abandoned = true;
        m_card->changed.notify_all();
    }

private:
    // Waits while the card holds its calls: false when the call is not answered.
    bool Answered(std::unique_lock<std::mutex>& lock, std::uint64_t offset)
    {
        ++m_card->waiting;
        m_card->changed.wait(lock, [&] {
            return (!m_card->holding && !(m_card->holdsFrom && offset >= *m_card->holdsFrom)) || m_card->abandoned;
        });
        --m_card->waiting;
        m_answer = m_card->abandoned || m_card->silent ? CardAnswer::NotAnswering : CardAnswer::Answered;
        return m_answer == CardAnswer::Answered;
    }

    std::shared_ptr<Card> m_card;
    CardAnswer m_answer = CardAnswer::Answered;
    bool m_foundNoFile = false;
};

// What the read-ahead told, in order.
class Told {
public:
    CRecordingReadAhead::Told Callback()
    {
        return [this](CardWait wait) {
            const std::lock_guard lock(m_mutex);
            m_waits.push_back(wait);
        };
    }
    std::vector<CardWait> Waits()
    {
        const std::lock_guard lock(m_mutex);
        return m_waits;
    }

private:
    std::mutex m_mutex;
    std::vector<CardWait> m_waits;
};

// Limits short enough for a test, far apart enough to tell the steps apart.
const CRecordingReadAhead::Limits kLimits {5ms, 100ms, 5ms};
// Limits no call reaches, however busy the machine.
const CRecordingReadAhead::Limits kPatient {1h, 2h, 5ms};

struct ReadAhead {
    std::shared_ptr<Card> card = std::make_shared<Card>();
    Told told;
    std::unique_ptr<CRecordingReadAhead> readAhead;

    void Start(CRecordingReadAhead::Filter filter = {}, CRecordingReadAhead::Limits limits = kLimits,
               std::stop_token follows = {})
    {
        readAhead = std::make_unique<CRecordingReadAhead>(std::make_unique<CardFile>(card), told.Callback(),
                                                          std::move(filter), limits, std::move(follows));
    }
    // Starts on a card that answers each read slowMs late; true once the file is open.
    bool StartOpened(int slowMs, CRecordingReadAhead::Limits limits)
    {
        card->slowMs = slowMs;
        Start({}, limits);
        std::uint64_t size = 0;
        return readAhead->WaitOpened(&size) == Outcome::Done;
    }
    // What was told since the first `since` waits.
    std::vector<CardWait> ToldSince(std::size_t since)
    {
        const std::vector<CardWait> all = told.Waits();
        return {all.begin() + std::ptrdiff_t(std::min(since, all.size())), all.end()};
    }
    // Reads length bytes at offset, and checks they are the file's.
    CRecordingReadAhead::Result ReadChecked(std::uint64_t offset, std::size_t length)
    {
        std::vector<unsigned char> bytes(length);
        const CRecordingReadAhead::Result got = readAhead->Read(offset, bytes.data(), length);
        for (std::size_t i = 0; got.outcome == Outcome::Done && i < got.count; ++i)
            if (bytes[i] != ByteAt(offset + i)) {
                ADD_FAILURE() << "byte " << offset + i << " is not the file's";
                break;
            }
        return got;
    }
    // Reads the file on from offset in the small pieces an engine asks for, up to end.
    void ReadOn(std::uint64_t offset, std::uint64_t end)
    {
        for (std::uint64_t at = offset; at < end; at += 4096)
            ASSERT_EQ(ReadChecked(at, std::size_t(std::min<std::uint64_t>(4096, end - at))).outcome, Outcome::Done);
    }
};

struct PaceCase {
    const char* what;
    bool paced; // each block read once the high mark is read ahead of it
    int mostReads;
};

// A whole recording read in small pieces: each of the file's bytes read once, and the end of
// the file as a read of nothing. An engine that reads at its pace gets them in whole blocks
// once a block is read ahead; one that always outruns the card, in small requests, as the
// card gives them.
TEST(RecordingReadAhead, ServesTheFileFromFewLargeRequests)
{
    constexpr int kBlocks = int((kFileSize + kBlock - 1) / kBlock);
    constexpr int kSmallPerBlock = int(kBlock / CRecordingReadAhead::kSmallRequest);
    const PaceCase cases[] = {
        {"at its pace", true, kBlocks + kSmallPerBlock},
        {"outrunning the card", false, kBlocks * kSmallPerBlock},
    };
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        ReadAhead r;
        r.Start({}, kPatient);
        std::uint64_t size = 0;
        ASSERT_EQ(r.readAhead->WaitOpened(&size), Outcome::Done);
        EXPECT_EQ(size, kFileSize);
        for (std::uint64_t at = 0; at < kFileSize; at += kBlock) {
            if (c.paced)
                ASSERT_TRUE(Eventually([&] { return r.readAhead->Level() >= std::min<std::uint64_t>(2 * kBlock, kFileSize - at); }));
            r.ReadOn(at, std::min<std::uint64_t>(at + kBlock, kFileSize));
        }
        const CRecordingReadAhead::Result end = r.ReadChecked(kFileSize, 4096);
        EXPECT_EQ(end.outcome, Outcome::Done);
        EXPECT_EQ(end.count, 0u);
        const CRecordingReadAhead::Served served = r.readAhead->Reads();
        EXPECT_LE(served.reads, c.mostReads);
        EXPECT_EQ(served.bytes, std::int64_t(kFileSize));
        if (c.paced)
            EXPECT_EQ(served.largest, kBlock);
        EXPECT_GE(served.largest, CRecordingReadAhead::kSmallRequest);
        EXPECT_EQ(r.told.Waits(), std::vector<CardWait> {}); // a card that answers holds nothing
    }
}

struct ShareCase {
    const char* what;
    std::uint64_t engineRead; // what the engine has read before it is let go
    std::uint64_t readAhead;  // how far ahead of it is read then, give or take a block
    int slowMs = 0;           // each read of the card answered this late
    CRecordingReadAhead::Limits limits = kPatient;
};

// How far ahead is read grows with what the engine has read, at half its pace, from the low mark
// (two blocks at the assumed byte rate) to the ahead mark (eight): a recording let go a second
// after it opened has read little past its engine; one that played on has read seconds ahead.
// A card that takes more than half the held limit for a block keeps the high mark (four) read
// ahead, give or take the request that would pass it: at the low mark, each of its calls would
// near the held limit with the level under it.
TEST(RecordingReadAhead, ReadsAheadHalfWhatTheEngineHasRead)
{
    const ShareCase cases[] = {
        {"let go as it opens", 4096, 2 * kBlock},
        {"let go after a second", 4 * kBlock, 2 * kBlock},
        {"played for seconds", 12 * kBlock, 6 * kBlock},
        {"played on", 16 * kBlock, 8 * kBlock},
        {"let go as it opens, on a card taking 100 ms a call", 4096, 7 * kBlock / 2, 100, {300ms, 1h, 5ms}},
    };
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(c.what);
        ReadAhead r;
        ASSERT_TRUE(r.StartOpened(c.slowMs, c.limits));
        r.ReadOn(0, c.engineRead);
        ASSERT_TRUE(Eventually([&] { return r.readAhead->Level() + kBlock >= c.readAhead; }));
        std::this_thread::sleep_for(50ms); // a read-ahead that went on past its share would by now
        r.readAhead->Stop();
        const std::lock_guard lock(r.card->mutex);
        EXPECT_LE(r.card->bytes, c.engineRead + c.readAhead + kBlock);
    }
}

// The AVI splitter reads the header, the index at the end, then the recording from its start:
// going back to what was read, the card is not asked again.
TEST(RecordingReadAhead, AJumpAndBackIsServedFromWhatIsKept)
{
    ReadAhead r;
    r.Start();
    std::uint64_t size = 0;
    ASSERT_EQ(r.readAhead->WaitOpened(&size), Outcome::Done);
    r.ReadOn(0, 2 * 4096);
    ASSERT_TRUE(Eventually([&] { return r.readAhead->Level() >= 2 * kBlock; })); // read ahead meanwhile
    r.ReadOn(kFileSize - 20000, kFileSize); // the index
    const std::size_t asked = r.card->Reads();
    r.ReadOn(2 * 4096, 2 * kBlock);
    // The read-ahead may read on beyond what it kept; what it kept is never asked for again.
    const std::lock_guard lock(r.card->mutex);
    for (std::size_t i = asked; i < r.card->reads.size(); ++i)
        EXPECT_GE(r.card->reads[i], 2 * kBlock) << "the start was read again";
}

// A card that holds a read: the engine waits for bytes not read ahead; the recording's stop
// ends that wait at once (the held call is let go), and nothing is told after it: its own, or
// the pair's halt that the recording's stop follows.
TEST(RecordingReadAhead, AStopEndsAWaitOnTheCardAtOnce)
{
    const struct {
        const char* name;
        bool byThePairsHalt;
    } cases[] = {{"its own stop", false}, {"the pair's halt", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::stop_source pairHalt;
        std::optional<CChainedStop> recordingStop(std::in_place, pairHalt.get_token());
        ReadAhead r;
        r.card->Hold();
        r.Start({}, kLimits, recordingStop->Token());
        ASSERT_TRUE(Eventually([&] { return r.card->Waiting() == 1; }));
        std::optional<CRecordingReadAhead::Result> got;
        std::thread engine([&] { got = r.ReadChecked(0, 4096); });
        ASSERT_TRUE(Eventually([&] { return r.told.Waits().size() >= 1; })); // held while opening
        EXPECT_FALSE(got.has_value());
        if (c.byThePairsHalt)
            pairHalt.request_stop();
        else
            r.readAhead->Stop();
        engine.join();
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->outcome, Outcome::Stopped);
        const std::size_t toldBefore = r.told.Waits().size();
        r.card->Answer();
        r.readAhead.reset(); // joins its threads: none waits for the card
        EXPECT_EQ(r.told.Waits().size(), toldBefore);
    }
}

// A recording let go before its read-ahead was made (the next pair asked for meanwhile) never
// asks the card: its opening fails at once as stopped.
TEST(RecordingReadAhead, ARecordingStoppedBeforeItsReadAheadNeverAsksTheCard)
{
    std::stop_source letGo;
    letGo.request_stop();
    ReadAhead r;
    r.Start({}, kLimits, letGo.get_token());
    std::uint64_t size = 0;
    EXPECT_EQ(r.readAhead->WaitOpened(&size), Outcome::Stopped);
    EXPECT_EQ(r.ReadChecked(0, 4096).outcome, Outcome::Stopped);
    r.readAhead.reset();
    EXPECT_EQ(r.card->Reads(), 0u);
    EXPECT_EQ(r.told.Waits(), std::vector<CardWait> {});
}

// On the card as the program reads it (OnCard): a recording let go while the card holds its read
// leaves that read held, and the next recording's opening waits behind it, asking nothing of the
// card (the open itself would pass), until the card answers; then it opens and reads as ever.
// Stopped meanwhile, it ends at once and never asked the card.
TEST(RecordingReadAhead, AnOpeningWaitsBehindAReadTheCardHoldsFromARecordingLetGo)
{
    for (const bool stoppedMeanwhile : {false, true}) {
        SCOPED_TRACE(stoppedMeanwhile ? "stopped meanwhile" : "the card answers");
        QTemporaryDir dir;
        const QString path = dir.filePath("a.mp4");
        std::vector<unsigned char> bytes(64 * 1024);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = ByteAt(i);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())), qint64(bytes.size()));
        }
        const std::string onCard = QFile::encodeName(path).toStdString();
        CardHoldingAFile holding(path);
        std::uint64_t size = 0;
        {
            CRecordingReadAhead letGo(CRecordingReadAhead::OnCard(onCard), {}, {}, kPatient);
            ASSERT_EQ(letGo.WaitOpened(&size), Outcome::Done);
            ASSERT_TRUE(Eventually([] { return CardHoldingAFile::Waiting() == 1; }));
        } // stopped: its read is let go while the card holds it

        CRecordingReadAhead next(CRecordingReadAhead::OnCard(onCard), {}, {}, kPatient);
        auto opened = std::async(std::launch::async, [&] { return next.WaitOpened(&size); });
        EXPECT_EQ(opened.wait_for(50ms), std::future_status::timeout) << "opened while the card held the read let go";
        EXPECT_EQ(CardHoldingAFile::Waiting(), 1) << "the card was asked meanwhile";
        if (stoppedMeanwhile) {
            next.Stop();
            EXPECT_EQ(opened.get(), Outcome::Stopped);
            EXPECT_EQ(next.Reads().reads, 0);
            EXPECT_EQ(CardHoldingAFile::Waiting(), 1);
            continue; // the holder lets the held read go
        }
        holding.Answer();
        ASSERT_EQ(opened.get(), Outcome::Done);
        EXPECT_EQ(size, bytes.size());
        std::vector<unsigned char> got(4096);
        const CRecordingReadAhead::Result read = next.Read(1000, got.data(), got.size());
        ASSERT_EQ(read.outcome, Outcome::Done);
        ASSERT_EQ(read.count, got.size());
        EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin() + 1000));
    }
}

// The engine's own interrupt (a flush) ends its wait, and reading goes on after it.
TEST(RecordingReadAhead, AnInterruptEndsTheWaitUntilItIsLifted)
{
    ReadAhead r;
    r.Start();
    std::uint64_t size = 0;
    ASSERT_EQ(r.readAhead->WaitOpened(&size), Outcome::Done);
    r.card->Hold();
    std::optional<CRecordingReadAhead::Result> got;
    std::thread engine([&] { got = r.ReadChecked(kFileSize - 5000, 4096); }); // far from what is read ahead
    ASSERT_TRUE(Eventually([&] { return r.card->Waiting() == 1; }));
    r.readAhead->Interrupt(true);
    engine.join();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->outcome, Outcome::Interrupted);
    r.readAhead->Interrupt(false);
    r.card->Answer();
    const CRecordingReadAhead::Result after = r.ReadChecked(kFileSize - 5000, 4096);
    EXPECT_EQ(after.outcome, Outcome::Done);
    EXPECT_EQ(after.count, 4096u);
}

// The card holds a call while plenty is read ahead: nothing is told. The engine reads on until
// little is left: held, then (still no answer) silent; the card answers: answering once the
// read-ahead is back over its high mark, and the bytes are the file's.
TEST(RecordingReadAhead, TellsHeldOnlyWhenLittleIsReadAheadAndAnsweringOnceRefilled)
{
    ReadAhead r;
    r.Start();
    std::uint64_t size = 0;
    ASSERT_EQ(r.readAhead->WaitOpened(&size), Outcome::Done);
    // The engine has read a few seconds: a busy machine may have made the opening wait past the
    // held limit; it has read ahead since, up to the high mark.
    constexpr std::uint64_t kPlayed = 12 * kBlock;
    r.ReadOn(0, kPlayed);
    // The wait is told after it changes: the count below starts once the last one told is in.
    ASSERT_TRUE(Eventually([&] {
        const std::vector<CardWait> told = r.told.Waits();
        return r.readAhead->Level() >= 4 * kBlock && r.readAhead->Wait() == CardWait::Answering
            && (told.empty() || told.back() == CardWait::Answering);
    }));
    const std::size_t before = r.told.Waits().size();
    r.card->Hold();
    r.ReadOn(kPlayed, kPlayed + 2 * kBlock); // the filler asks the card again, and waits
    ASSERT_TRUE(Eventually([&] { return r.card->Waiting() == 1; }));
    std::this_thread::sleep_for(3 * kLimits.held); // held past its limit, with enough ahead
    EXPECT_EQ(r.ToldSince(before), std::vector<CardWait> {}) << "a slow call with enough read ahead is no wait";

    const std::uint64_t upTo = kPlayed + 2 * kBlock + r.readAhead->Level();
    std::thread engine([&] { r.ReadOn(kPlayed + 2 * kBlock, upTo + 4096); }); // past what is read ahead
    ASSERT_TRUE(Eventually([&] { return r.ToldSince(before).size() == 2; }));
    EXPECT_EQ(r.ToldSince(before), (std::vector<CardWait> {CardWait::Held, CardWait::Silent}));
    r.card->Answer();
    engine.join();
    ASSERT_TRUE(Eventually([&] { return r.ToldSince(before).size() == 3; }));
    EXPECT_EQ(r.told.Waits().back(), CardWait::Answering);
    EXPECT_GE(r.readAhead->Level(), 2 * kBlock) << "told answering before the high mark";
}

// A card slower than the recording answers every call within the held limit, and still the
// engine waits for bytes: held once it has waited that long with little read ahead, answering
// once enough is read ahead again.
TEST(RecordingReadAhead, AnEngineStarvedByASlowCardIsHeld)
{
    ReadAhead r;
    r.card->slowMs = 60; // each call well under the held limit
    r.Start({}, {200ms, 1h, 5ms});
    std::uint64_t size = 0;
    ASSERT_EQ(r.readAhead->WaitOpened(&size), Outcome::Done);
    const std::size_t before = r.told.Waits().size();
    r.ReadOn(0, 16 * kBlock); // faster than the card gives it, past its start
    ASSERT_TRUE(Eventually([&] { return r.ToldSince(before).size() >= 2; }));
    const std::vector<CardWait> told = r.ToldSince(before);
    EXPECT_EQ(told[0], CardWait::Held);
    EXPECT_EQ(told[1], CardWait::Answering);
}

// An engine reads ahead of its pictures: one read that waits a moment for a card answering each
// call in time, with little read ahead for a while after, is no starving; only waits that add up
// to the held limit are (AnEngineStarvedByASlowCardIsHeld).
TEST(RecordingReadAhead, AnEngineThatWaitedAMomentIsNotHeldWhileTheCardCatchesUp)
{
    ReadAhead r;
    // A call well under the held limit; the low mark a few calls away.
    ASSERT_TRUE(r.StartOpened(50, {250ms, 1h, 5ms}));
    r.ReadOn(0, 4096);
    ASSERT_TRUE(Eventually([&] { return r.readAhead->Level() >= 2 * kBlock - 4096; }));
    r.readAhead->FirstPictureShown(); // enough read ahead: it plays
    const std::uint64_t upTo = 4096 + r.readAhead->Level();
    r.ReadOn(4096, upTo + 4096); // a burst past what is read ahead: one short wait
    ASSERT_TRUE(Eventually([&] { return r.readAhead->Level() >= 2 * kBlock; }));
    EXPECT_EQ(r.told.Waits(), std::vector<CardWait> {});
}

// A silent card fails every call at once: the recording waits (silent), asks again, and goes on
// with the file's bytes once the card answers; nothing is taken for damage.
TEST(RecordingReadAhead, ASilentCardIsWaitedForAndAskedAgain)
{
    ReadAhead r;
    r.card->SetSilent(true);
    r.Start();
    std::optional<CRecordingReadAhead::Result> got;
    std::thread engine([&] { got = r.ReadChecked(0, 4096); });
    ASSERT_TRUE(Eventually([&] { return r.told.Waits().size() >= 2; }));
    EXPECT_EQ(r.told.Waits(), (std::vector<CardWait> {CardWait::Held, CardWait::Silent}));
    EXPECT_FALSE(got.has_value());
    r.card->SetSilent(false);
    engine.join();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->outcome, Outcome::Done);
    EXPECT_EQ(got->count, 4096u);
    ASSERT_TRUE(Eventually([&] { return r.told.Waits().size() == 3; }));
    EXPECT_EQ(r.told.Waits().back(), CardWait::Answering);
}

struct EndCase {
    const char* what;
    std::optional<std::uint64_t> failsAt;
    std::uint64_t holds;
    bool noFile;
    Outcome opened;
    std::uint64_t readAt;
    Outcome read;
    std::size_t count;
};

// How a recording ends: its own end, a file cut short since it was opened (its reads end where
// it ends), a read error (the bytes before it are served, the read of it fails), no file.
TEST(RecordingReadAhead, EndsAsTheFileDoes)
{
    const EndCase cases[] = {
        {"its end", std::nullopt, kFileSize, false, Outcome::Done, kFileSize - 100, Outcome::Done, 100},
        {"cut short", std::nullopt, 3 * kBlock, false, Outcome::Done, 3 * kBlock, Outcome::Done, 0},
        {"bytes before a read error", 5 * kBlock, kFileSize, false, Outcome::Done, 5 * kBlock - 4096, Outcome::Done, 4096},
        {"a read error", 5 * kBlock, kFileSize, false, Outcome::Done, 5 * kBlock, Outcome::Failed, 0},
        {"no file", std::nullopt, kFileSize, true, Outcome::NoFile, 0, Outcome::Failed, 0},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        ReadAhead r;
        r.card->failsAt = c.failsAt;
        r.card->holds = c.holds;
        r.card->noFile = c.noFile;
        r.Start({}, kPatient);
        std::uint64_t size = 0;
        ASSERT_EQ(r.readAhead->WaitOpened(&size), c.opened);
        if (c.opened == Outcome::Done)
            r.ReadOn(0, std::min(c.readAt, c.holds));
        const CRecordingReadAhead::Result got = r.ReadChecked(c.readAt, 4096);
        EXPECT_EQ(got.outcome, c.read);
        if (got.outcome == Outcome::Done)
            EXPECT_EQ(got.count, c.count);
        EXPECT_EQ(r.told.Waits(), std::vector<CardWait> {}); // none is a wait for the card
    }
}

// libVLC reads an MP4 whose index lies at its end through its prefetch filter: 128 KiB requests,
// the header, a jump to the index at the end, back to the media data, then on through it; an
// opening of its own may read the same file a little behind the first. Far past the buffer's
// cap (twice over), every read is served with the file's bytes, and the card is asked for each
// byte once but the index: nothing an opening still reads is dropped.
TEST(RecordingReadAhead, ServesTheMp4DemuxerPastTheCap)
{
    constexpr std::uint64_t kSize = 2 * CRecordingReadAhead::kCap + 8 * kBlock + 777;
    constexpr std::size_t kRequest = 128 * 1024; // the prefetch filter's
    constexpr std::uint64_t kIndex = 43000;      // the index's bytes at the end
    constexpr std::uint64_t kMediaData = 240;    // where the pictures start
    struct Case {
        const char* what;
        std::optional<std::uint64_t> secondBehind; // a second opening reads so far behind the first
    };
    const Case cases[] = {{"one opening", std::nullopt}, {"two openings", kBlock}, {"two openings far apart", 3 * kBlock}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadAhead r;
        r.card->sizeOpened = r.card->holds = kSize;
        r.Start({}, kPatient);
        std::uint64_t size = 0;
        ASSERT_EQ(r.readAhead->WaitOpened(&size), Outcome::Done);
        // Each opening reads the header and the index first.
        const int openings = c.secondBehind ? 2 : 1;
        for (int opening = 0; opening < openings; ++opening) {
            ASSERT_EQ(r.ReadChecked(0, kRequest).count, kRequest);
            for (std::uint64_t at = kSize - kIndex; at < kSize; at += kRequest)
                ASSERT_EQ(r.ReadChecked(at, kRequest).count, std::min<std::uint64_t>(kRequest, kSize - at));
            ASSERT_EQ(r.ReadChecked(kSize, kRequest).count, 0u);
        }
        r.readAhead->SetLength(std::chrono::minutes(1)); // the library knows the length from the index
        std::uint64_t first = kMediaData;
        std::uint64_t second = kMediaData;
        while (first < kSize - kIndex) {
            const CRecordingReadAhead::Result got = r.ReadChecked(first, kRequest);
            ASSERT_EQ(got.outcome, Outcome::Done) << "at " << first;
            ASSERT_GT(got.count, 0u) << "at " << first;
            first += got.count;
            if (c.secondBehind && first > kMediaData + *c.secondBehind) {
                const CRecordingReadAhead::Result behind = r.ReadChecked(second, kRequest);
                ASSERT_EQ(behind.outcome, Outcome::Done) << "at " << second;
                second += behind.count;
            }
        }
        // The index, dropped long since, is read again where the media data runs into it.
        const std::lock_guard lock(r.card->mutex);
        EXPECT_LE(r.card->bytes, kSize + kIndex) << "a block read again";
    }
}

struct FailedRangeCase {
    const char* what;
    int failures;          // of the range (-1: every time it is asked)
    std::uint64_t readAt;  // after reading up to the bad spot
    Outcome read;
};

// A range of the card that fails is asked once more, and fails only itself: the read-ahead
// meets it before the engine does, and the engine's reads elsewhere (back where it was not
// kept, past it) are served; only the engine's read of that range fails. A range that fails
// once and answers when asked again fails nothing.
TEST(RecordingReadAhead, AFailedRangeFailsOnlyItself)
{
    constexpr std::uint64_t kBad = 20 * kBlock + 5000;
    const FailedRangeCase cases[] = {
        {"a jump back", -1, 2 * kBlock, Outcome::Done},
        {"a jump past it", -1, 22 * kBlock, Outcome::Done},
        {"the engine's read of it", -1, kBad - 100, Outcome::Failed},
        {"failing once", 1, kBad - 100, Outcome::Done},
    };
    for (const FailedRangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        ReadAhead r;
        r.card->failsAt = kBad;
        r.card->failures = c.failures;
        r.Start({}, kPatient);
        std::uint64_t size = 0;
        ASSERT_EQ(r.readAhead->WaitOpened(&size), Outcome::Done);
        r.ReadOn(18 * kBlock, 18 * kBlock + 4096); // a jump to two blocks before the bad spot
        // The read-ahead meets it (twice when it keeps failing) before the engine.
        ASSERT_TRUE(Eventually([&] { return r.card->ReadsOf(kBad) >= (c.failures < 0 ? 2 : 1); }));
        const CRecordingReadAhead::Result got = r.ReadChecked(c.readAt, 4096);
        EXPECT_EQ(got.outcome, c.read);
        if (c.read == Outcome::Done)
            EXPECT_EQ(got.count, 4096u);
        if (c.read == Outcome::Failed) // the bytes before it are served
            EXPECT_EQ(r.ReadChecked(kBad - 4096 - 100, 4096).count, 4096u);
        EXPECT_EQ(r.told.Waits(), std::vector<CardWait> {}); // none is a wait for the card
    }
}

// The engine's waiting read is asked of the card before anything read ahead, in a request of
// its size: the header at the start is a small request, not a whole block, and a jump to the
// index at the end while a block ahead is on its way is the next request.
TEST(RecordingReadAhead, TheEnginesWaitingReadIsAskedFirstInARequestOfItsSize)
{
    ReadAhead r;
    r.Start({}, kPatient);
    std::uint64_t size = 0;
    ASSERT_EQ(r.readAhead->WaitOpened(&size), Outcome::Done);
    ASSERT_EQ(r.ReadChecked(0, 4096).count, 4096u);
    {
        const std::lock_guard lock(r.card->mutex);
        ASSERT_FALSE(r.card->reads.empty());
        EXPECT_EQ(r.card->reads[0], 0u);
        EXPECT_EQ(r.card->lengths[0], CRecordingReadAhead::kSmallRequest) << "the header waited for a whole block";
    }
    ASSERT_TRUE(Eventually([&] { return r.readAhead->Level() >= 2 * kBlock; }));
    r.card->Hold();
    r.ReadOn(4096, 2 * kBlock); // the read-ahead asks for more, which the card holds
    ASSERT_TRUE(Eventually([&] { return r.card->Waiting() == 1; }));
    const std::size_t held = r.card->Reads() - 1;
    constexpr std::size_t kIndex = 200 * 1024; // more than a small request
    std::optional<CRecordingReadAhead::Result> got;
    std::thread engine([&] { got = r.ReadChecked(kFileSize - kIndex, kIndex); });
    ASSERT_TRUE(Eventually([&] { return r.readAhead->Level() == 0; })); // it waits there
    r.card->Answer();
    engine.join();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->count, kIndex);
    const std::lock_guard lock(r.card->mutex);
    ASSERT_GT(r.card->reads.size(), held + 1);
    EXPECT_EQ(r.card->reads[held + 1], kFileSize - kIndex);
    EXPECT_EQ(r.card->lengths[held + 1], kIndex);
}

// At its start a recording gathers its header and first pictures while little is read ahead:
// a card that holds its opening holds it (held), and once the low mark is read ahead it plays
// (answering), though the card holds any call past the low mark before the high. Once started, held
// lasts until the high mark (TellsHeldOnlyWhenLittleIsReadAheadAndAnsweringOnceRefilled).
TEST(RecordingReadAhead, HeldAtTheStartLastsUntilTheLowMark)
{
    ReadAhead r;
    r.card->Hold();
    r.Start();
    ASSERT_TRUE(Eventually([&] { return r.told.Waits().size() == 1; }));
    EXPECT_EQ(r.told.Waits(), std::vector<CardWait> {CardWait::Held});
    {
        const std::lock_guard lock(r.card->mutex);
        r.card->holdsFrom = 3 * kBlock; // over the low mark (two blocks), under the high (four)
    }
    r.card->Answer();
    {
        const std::lock_guard lock(r.card->mutex);
        r.card->holdsFrom = 3 * kBlock;
    }
    ASSERT_EQ(r.ReadChecked(0, 4096).count, 4096u);
    ASSERT_TRUE(Eventually([&] { return r.told.Waits().size() == 2; }));
    EXPECT_EQ(r.told.Waits().back(), CardWait::Answering);
    EXPECT_LT(r.readAhead->Level(), 4 * kBlock);
}

struct FirstPictureCase {
    const char* what;
    int slowMs;                         // each read of the card answered this late
    CRecordingReadAhead::Limits limits;
    bool held;
};

// The engine has gathered its start and shows its first picture with less than the low mark read
// ahead. A card too slow to bring the rest within the held limit holds the recording there,
// before it plays (it would stand a second later), until the high mark is read ahead, with
// the engine reading nothing meanwhile; a quick one only reads on.
TEST(RecordingReadAhead, AtItsFirstPictureARecordingWithLittleReadAheadIsHeldOnlyOnATooSlowCard)
{
    const FirstPictureCase cases[] = {
        {"a card reading 128 KiB in 100 ms, held after 300 ms", 100, {300ms, 1h, 5ms}, true},
        {"a card in memory, held after 5 s", 0, {5s, 1h, 5ms}, false},
    };
    for (const FirstPictureCase& c : cases) {
        SCOPED_TRACE(c.what);
        ReadAhead r;
        ASSERT_TRUE(r.StartOpened(c.slowMs, c.limits));
        r.ReadOn(0, 4096); // the header and the first picture
        ASSERT_LT(r.readAhead->Level(), 2 * kBlock);
        r.readAhead->FirstPictureShown();
        if (c.held) {
            ASSERT_TRUE(Eventually([&] { return r.told.Waits().size() >= 2; }));
            EXPECT_EQ(r.told.Waits(), (std::vector<CardWait> {CardWait::Held, CardWait::Answering}));
            EXPECT_GE(r.readAhead->Level(), 4 * kBlock) << "played on before the high mark";
        } else {
            ASSERT_TRUE(Eventually([&] { return r.readAhead->Level() >= 2 * kBlock; }));
            EXPECT_EQ(r.told.Waits(), std::vector<CardWait> {});
        }
    }
}

// The AVI header is shown to the engine through the filter, which sees the first block.
TEST(RecordingReadAhead, TheFilterSeesEachBlockBeforeItIsServed)
{
    ReadAhead r;
    r.Start([](std::uint64_t start, unsigned char* bytes, std::size_t size) {
        if (start == 0 && size > 0)
            bytes[0] = 'J';
    });
    unsigned char first = 0;
    const CRecordingReadAhead::Result got = r.readAhead->Read(0, &first, 1);
    ASSERT_EQ(got.outcome, Outcome::Done);
    EXPECT_EQ(first, 'J');
}

} // namespace
