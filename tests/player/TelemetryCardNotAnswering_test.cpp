// A telemetry read on a card that fell silent waits for its answer and then reads the
// recording; stopped meanwhile it brings nothing back as the recording's telemetry (the window
// neither takes that for a recording without telemetry nor shows the rear's in its place); a
// read the card answers, with an error or not, brings the reader as it stands.

#include "../playback/MediaClips.h"

#include "player/TelemetrySource.h"

#include "tests/support/FailingFile.h"
#include "tests/support/SilentCard.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace {

// A read on a card that fell silent waits for the card on its own thread, in no call on the
// card, and reads the recording once the card answers; a stop ends the wait with nothing.
TEST(TelemetryCardNotAnswering, AReadOnASilentCardWaitsForItsAnswerAndAReadErrorStillEnds)
{
    enum class Card { Answers, FailsTheReads, SilentThenAnswers, SilentThenStopped };
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TelemetrySource>()> source;
        std::function<QString()> recording;
        Card card;
    };
    const auto avi = [] { return std::make_unique<AviTelemetrySource>(); };
    const auto mp4 = [] { return std::make_unique<Mp4TelemetrySource>(false); };
    const Case cases[] = {
        {"older, the card answers", avi, &clips::AviWithAudio, Card::Answers},
        {"older, a read error", avi, &clips::AviWithAudio, Card::FailsTheReads},
        {"older, a silent card that answers", avi, &clips::AviWithAudio, Card::SilentThenAnswers},
        {"older, a silent card, the read stopped", avi, &clips::AviWithAudio, Card::SilentThenStopped},
        {"newer, the card answers", mp4, &clips::Mp4WithAudio, Card::Answers},
        {"newer, a read error", mp4, &clips::Mp4WithAudio, Card::FailsTheReads},
        {"newer, a silent card that answers", mp4, &clips::Mp4WithAudio, Card::SilentThenAnswers},
        {"newer, a silent card, the read stopped", mp4, &clips::Mp4WithAudio, Card::SilentThenStopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir card;
        ASSERT_FALSE(c.recording().isEmpty()) << "ffmpeg could not make the clip";
        const QString path = card.filePath(QFileInfo(c.recording()).fileName());
        ASSERT_TRUE(QFile::copy(c.recording(), path));
        const bool silentCard = c.card == Card::SilentThenAnswers || c.card == Card::SilentThenStopped;
        std::optional<SilentCard> silent;
        std::optional<FailingFile> failing;
        if (silentCard) {
            silent.emplace(card.path());
            ASSERT_TRUE(silent->Silent());
        } else if (c.card == Card::FailsTheReads) {
            failing.emplace(path);
        }
        const std::unique_ptr<TelemetrySource> source = c.source();
        TelemetrySource::Fresh fresh;
        std::atomic<bool> done = false;
        std::jthread read([&](std::stop_token stop) {
            fresh = source->Reading()(path, stop, {});
            done = true;
        });
        if (silentCard) {
            QTest::qWait(300);
            EXPECT_FALSE(done) << "the read waits while the card is silent";
            if (c.card == Card::SilentThenAnswers)
                ASSERT_TRUE(silent->Answer());
            else
                read.request_stop();
        }
        read.join();
        EXPECT_EQ(fresh == nullptr, c.card == Card::SilentThenStopped);
    }
}

} // namespace
