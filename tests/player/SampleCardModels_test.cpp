// A sample card made for one recorder model is what the viewer set to that model reads: every
// recording is listed with its kind, and its telemetry is found where the viewer looks for it.

#include "tests/support/SampleCardTool.h"

#include "app/ResourceManager.h"
#include "playback/telemetry/AviTelemetryReader.h"
#include "playback/telemetry/Mp4TelemetryReader.h"
#include "platform/RecorderModels.h"
#include "player/RecordingList.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int kUnknownText = 279;

// The number of G-sensor records the front recording's telemetry gives to the viewer of the
// model (ten a second), or -1 when the reader cannot find them.
int TelemetryRecords(const RecorderModelInfo& model, const QString& path)
{
    if (model.family == RecorderFamily::Avi) {
        CAviTelemetryReader reader;
        return reader.Read(path) == S_OK ? int(reader.m_gsensorRecords.size()) : -1;
    }
    CMp4TelemetryReader reader;
    return reader.Read(path, model.telemetryTrackHasExtraBox) == S_OK ? int(reader.m_gsensorRecords.size()) : -1;
}

TEST(SampleCardPerModel, EveryRecordingIsListedWithItsKindAndItsTelemetryReadsBack)
{
    if (!kSampleCardToolBuilt)
        GTEST_SKIP() << "the sample-card maker is not built with these tests";
    for (int id : {kUnknownText, 280, 281})
        GetResourceManager()->SetText(id, QStringLiteral("text%1").arg(id));
    for (const RecorderModelInfo& model : RecorderModels()) {
        SCOPED_TRACE(model.iniText);
        QTemporaryDir card;
        ASSERT_TRUE(MakeSampleCard(card.path(), {"--model", QString::fromLatin1(model.iniText), "--small", "--seconds",
                                                 "1", "--count", "2"}));
        CRecordingList list(model.model);
        ASSERT_EQ(list.LoadRecordingFolder(card.filePath("DCIM")), CardAnswer::Answered);
        ASSERT_EQ(list.RowCount(), 4); // two pairs: an always pair, then an event pair
        for (int row = 0; row < list.RowCount(); ++row) {
            SCOPED_TRACE(list.Row(row).fileName.toStdString());
            EXPECT_NE(list.Row(row).name.kind, KIND_UNKNOWN);
            EXPECT_EQ(list.model()->index(row, COL_TYPE).data().toString(), row < 2 ? "text280" : "text281");
            if (list.RowIsFront(row)) {
                EXPECT_EQ(TelemetryRecords(model, list.RowPath(row)), 10);
            }
        }
    }
}

} // namespace
