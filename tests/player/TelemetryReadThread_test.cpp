// The window's telemetry read thread over reads that block the way a slow or silent card does:
// asking for a read never waits for the one under way, only the newest read is handed back,
// and the thread's owner can go while a read hangs. With the families' own readers, a card
// that holds a read's request back keeps neither the read nor the thread.

#include "platform/CardState.h"
#include "player/TelemetryReadThread.h"

#include "tests/support/CardHoldingAFile.h"
#include "tools/recordings/AviRecordingWriter.h"
#include "tools/recordings/Mp4RecordingWriter.h"
#include "tools/recordings/TelemetryPayloads.h"

#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <stop_token>
#include <string>
#include <thread>

namespace {

// A card whose reads of paths starting with "blocked" hang until the gate opens (or, when it
// heeds stops, until the read is stopped); the other paths read at once. A path ending in
// "sketched" first hands over sketches of one and two samples; one of a path starting with
// "throws" runs out of memory. A read's result holds as many G-sensor samples as its path has
// characters.
class GatedCard {
public:
    void HearNoStops() { m_heedsStops = false; }

    TelemetrySource::ReadFunction Reading()
    {
        return [this, alive = m_alive](const QString& path, std::stop_token stop,
                                       const TelemetrySource::Sketch& sketch) -> TelemetrySource::Fresh {
            if (path.endsWith(QLatin1String("sketched")))
                for (const std::size_t samples : {1u, 2u})
                    sketch(Samples(samples));
            std::unique_lock lock(m_mutex);
            m_read.append(path);
            m_changed.notify_all();
            if (path.startsWith(QLatin1String("throws")))
                throw std::bad_alloc();
            if (path.startsWith(QLatin1String("blocked"))) {
                const auto open = [this] { return m_open; };
                if (m_heedsStops)
                    m_changed.wait(lock, stop, open);
                else
                    m_changed.wait(lock, open);
                m_stopped = stop.stop_requested();
            }
            return Samples(std::size_t(path.size()));
        };
    }
    void AwaitRead(const QString& path)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_read.contains(path); });
    }
    void Open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    QStringList Read()
    {
        const std::lock_guard lock(m_mutex);
        return m_read;
    }
    bool Stopped()
    {
        const std::lock_guard lock(m_mutex);
        return m_stopped;
    }
    static TelemetrySource::Fresh Samples(std::size_t count)
    {
        auto fresh = std::make_shared<CAviTelemetryReader>();
        fresh->m_gsensorSamples.resize(count);
        return fresh;
    }
    // Whether a read function handed out is still held somewhere.
    bool Held() const { return m_alive.use_count() > 1; }

private:
    bool m_heedsStops = true;
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    QStringList m_read;
    bool m_open = false;
    bool m_stopped = false;
    std::shared_ptr<int> m_alive = std::make_shared<int>();
};

class TelemetryReadThreadTest : public ::testing::Test {
protected:
    void Read(const QString& path)
    {
        m_thread->Read(m_card.Reading(), path, [this](const TelemetrySource::Fresh& fresh, bool complete) {
            m_delivered.push_back(fresh->m_gsensorSamples.size());
            m_complete.push_back(complete);
        });
    }
    // A read that the card has begun and does not answer.
    void StartHangingRead(const QString& path = QStringLiteral("blocked"))
    {
        Read(path);
        m_card.AwaitRead(path);
    }

    GatedCard m_card;
    QObject m_receiver;
    std::unique_ptr<TelemetryReadThread> m_thread = std::make_unique<TelemetryReadThread>(&m_receiver);
    std::vector<std::size_t> m_delivered; // the sizes of the results handed back, in order
    std::vector<bool> m_complete;         // whether each was the whole read
};

} // namespace

TEST_F(TelemetryReadThreadTest, AReadAskedForWhileOneHangsReplacesTheWaitingOneAndOnlyTheNewestComesBack)
{
    StartHangingRead();
    // Neither call waits for the hanging read: the card only answers when it is stopped.
    Read(QStringLiteral("first"));
    Read(QStringLiteral("second!"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_delivered.size() == 1u; }));
    EXPECT_EQ(m_delivered.front(), 7u);
    EXPECT_TRUE(m_card.Stopped());
    EXPECT_EQ(m_card.Read(), QStringList({"blocked", "second!"})); // "first" was replaced unread
    QTest::qWait(50);
    EXPECT_EQ(m_delivered.size(), 1u);
}

TEST_F(TelemetryReadThreadTest, ACancelledReadHandsNothingBackAndTheNextOneDoes)
{
    StartHangingRead();
    m_thread->Cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_card.Stopped(); }));
    Read(QStringLiteral("next"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_delivered.size() == 1u; }));
    EXPECT_EQ(m_delivered.front(), 4u);
}

TEST_F(TelemetryReadThreadTest, AReadThatThrowsHandsNothingBackAndTheThreadGoesOn)
{
    Read(QStringLiteral("throws"));
    m_card.AwaitRead(QStringLiteral("throws"));
    Read(QStringLiteral("next"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_delivered.empty(); }, 10000));
    EXPECT_EQ(m_delivered, std::vector<std::size_t>({4}));
}

TEST_F(TelemetryReadThreadTest, SketchesComeBackInOrderBeforeTheWholeRead)
{
    Read(QStringLiteral("sketched"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_delivered.size() == 3u; }));
    EXPECT_EQ(m_delivered, std::vector<std::size_t>({1, 2, 8}));
    EXPECT_EQ(m_complete, std::vector<bool>({false, false, true}));
}

TEST_F(TelemetryReadThreadTest, AReadReplacedAfterItsSketchesHandsNothingMore)
{
    StartHangingRead(QStringLiteral("blocked, sketched"));
    // The sketches came before the card stopped answering.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_delivered.size() == 2u; }));
    Read(QStringLiteral("next"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_delivered.size() == 3u; }));
    EXPECT_EQ(m_delivered.back(), 4u);
    EXPECT_EQ(m_complete, std::vector<bool>({false, false, true}));
    QTest::qWait(50);
    EXPECT_EQ(m_delivered.size(), 3u);
}

TEST_F(TelemetryReadThreadTest, GoingWhileAReadHangsOnASilentCardReturnsAndTheThreadLetsGoOnceTheCardAnswers)
{
    m_card.HearNoStops(); // a card that stopped answering
    StartHangingRead();
    m_thread.reset(); // would hang here for good if it waited for the read
    EXPECT_TRUE(m_card.Held());

    m_card.Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_card.Held(); })); // the thread ended and let go of the read
    QTest::qWait(50);
    EXPECT_TRUE(m_delivered.empty());
}

TEST_F(TelemetryReadThreadTest, GoingWhileIdleEndsTheThread)
{
    Read(QStringLiteral("read"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_delivered.size() == 1u; }));
    m_thread.reset();
    EXPECT_FALSE(m_card.Held());
}

namespace {

// A recording of the family with as many G-sensor records as asked for.
struct TelemetryFamily {
    const char* name;
    const char* suffix;
    std::function<bool(const QString& path, int records)> write;
    std::shared_ptr<TelemetrySource> source;
};

const TelemetryFamily kTelemetryFamilies[] = {
    {"older (AVI)", ".avi",
     [](const QString& path, int records) {
         recordings::AviRecordingWriter avi;
         for (int i = 1; i <= records; ++i)
             avi.AddTelemetryChunk(i * 100, recordings::MakeAviGSensorRecord(quint32(i * 100), i, 0, 256));
         return avi.WriteFile(path);
     },
     std::make_shared<AviTelemetrySource>()},
    {"newer (MP4)", ".mp4",
     [](const QString& path, int records) {
         recordings::Mp4RecordingWriter mp4;
         for (int i = 1; i <= records; ++i) {
             recordings::Mp4TelemetryFields f;
             f.timeMs = i * 100;
             f.x = i;
             mp4.AddTelemetryRecord(i * 100, recordings::MakeMp4TelemetryRecord(f));
         }
         return mp4.WriteFile(path);
     },
     std::make_shared<Mp4TelemetrySource>(false)},
};

} // namespace

// The card stops answering a read of one recording, and another recording is opened: its read
// waits behind the held request, starting no call of its own, through the card's silence, and
// its telemetry comes once the card answers again.
TEST(TelemetryReadThreadOnACard, AReadAskedForWhileTheCardHoldsTheLastOnesRequestComesOnceTheCardAnswers)
{
    for (const TelemetryFamily& family : kTelemetryFamilies) {
        SCOPED_TRACE(family.name);
        QTemporaryDir dir;
        const QString held = dir.filePath(QStringLiteral("held") + family.suffix);
        const QString next = dir.filePath(QStringLiteral("next") + family.suffix);
        ASSERT_TRUE(family.write(held, 3));
        ASSERT_TRUE(family.write(next, 5));
        CardHoldingAFile card(held);
        QObject receiver;
        TelemetryReadThread thread(&receiver);
        std::vector<std::size_t> delivered; // sizes of the whole reads handed back
        const auto deliver = [&](const TelemetrySource::Fresh& fresh, bool complete) {
            if (complete)
                delivered.push_back(fresh ? fresh->m_gsensorSamples.size() : 0);
        };

        thread.Read(family.source->Reading(), held, deliver);
        ASSERT_TRUE(QTest::qWaitFor([] { return CardHoldingAFile::Waiting() == 1; }, 10000));
        thread.Read(family.source->Reading(), next, deliver);
        // Held past the limit, the card falls silent; its check asks the held read again.
        const std::string cardFile = QFile::encodeName(next).toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !CCardState::Answers(cardFile); }, 10000));
        QTest::qWait(300);
        EXPECT_TRUE(delivered.empty()) << "the next read waited behind the held one";

        card.Answer();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !delivered.empty(); }, 10000));
        EXPECT_EQ(delivered, std::vector<std::size_t>({5}));
    }
}
