// A telemetry read the card does not answer brings nothing back as the recording's telemetry
// (the window neither takes its gaps for a recording without telemetry nor shows the rear's in
// its place); a read the card answers, with an error or not, brings the reader as it stands.

#include "../playback/MediaClips.h"

#include "player/TelemetrySource.h"

#include "tests/support/FailingFile.h"
#include "tests/support/SilentCard.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

TEST(TelemetryCardNotAnswering, AReadTheCardDoesNotAnswerBringsNoTelemetry)
{
    enum class Card { Answers, FailsTheReads, Silent };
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
        {"older, a silent card", avi, &clips::AviWithAudio, Card::Silent},
        {"newer, the card answers", mp4, &clips::Mp4WithAudio, Card::Answers},
        {"newer, a read error", mp4, &clips::Mp4WithAudio, Card::FailsTheReads},
        {"newer, a silent card", mp4, &clips::Mp4WithAudio, Card::Silent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir card;
        ASSERT_FALSE(c.recording().isEmpty()) << "ffmpeg could not make the clip";
        const QString path = card.filePath(QFileInfo(c.recording()).fileName());
        ASSERT_TRUE(QFile::copy(c.recording(), path));
        std::optional<SilentCard> silent;
        std::optional<FailingFile> failing;
        if (c.card == Card::Silent) {
            silent.emplace(card.path());
            ASSERT_TRUE(silent->Silent());
        } else if (c.card == Card::FailsTheReads) {
            failing.emplace(path);
        }
        const TelemetrySource::Fresh fresh = c.source()->Reading()(path, {}, {});
        EXPECT_EQ(fresh == nullptr, c.card == Card::Silent);
    }
}

} // namespace
