// Opening recording after recording in the older family's player keeps nothing of the ones
// before: GStreamer's leak tracer counts the elements, pads and messages made and not freed
// again (the tracer is switched on when GStreamer starts, so the check runs in a child process
// of this program), and the open file descriptors stay as they were.

#include "MediaClips.h"

#include "playback/DirectShowPlayer.h"
#include "playback/VideoPanel.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

constexpr const char* kChildVariable = "TAVO_LEAK_TRACER_CHILD";

// The leak tracer GStreamer started with; null when it is not installed.
GObject* LeakTracer()
{
    GObject* found = nullptr;
    GList* tracers = gst_tracing_get_active_tracers();
    for (GList* t = tracers; t; t = t->next)
        if (!found && g_strcmp0(G_OBJECT_TYPE_NAME(t->data), "GstLeaksTracer") == 0)
            found = G_OBJECT(gst_object_ref(t->data));
    g_list_free_full(tracers, gst_object_unref);
    return found;
}

// Objects made minus objects gone since the tracer's last checkpoint, per type.
std::map<std::string, int> ObjectsKeptSinceCheckpoint(GObject* tracer)
{
    std::map<std::string, int> kept;
    GstStructure* checkpoint = nullptr;
    g_signal_emit_by_name(tracer, "activity-get-checkpoint", &checkpoint);
    for (const auto& [field, sign] : {std::pair {"objects-created-list", 1}, std::pair {"objects-removed-list", -1}}) {
        const GValue* list = checkpoint ? gst_structure_get_value(checkpoint, field) : nullptr;
        for (guint i = 0; list && i < gst_value_list_get_size(list); ++i) {
            const GstStructure* object = gst_value_get_structure(gst_value_list_get_value(list, i));
            if (const char* type = gst_structure_get_string(object, "type-name"))
                kept[type] += sign;
        }
    }
    if (checkpoint)
        gst_structure_free(checkpoint);
    return kept;
}

int OpenFileDescriptors()
{
    return int(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size());
}

// A front and a rear player as the window holds them, opening `pairs` pairs and playing each
// a moment, then destroyed.
void PlayPairs(int pairs)
{
    CVideoPanel frontPanel, rearPanel;
    CDirectShowPlayer front(&frontPanel), rear(&rearPanel);
    ASSERT_EQ(front.BuildGraph(true), S_OK);
    ASSERT_EQ(rear.BuildGraph(false), S_OK);
    for (int i = 0; i < pairs; ++i) {
        ASSERT_EQ(front.OpenFile(clips::AviWithAudio(), true), S_OK);
        ASSERT_EQ(rear.OpenFile(clips::AviOfWidth(640), false), S_OK);
        front.Play();
        rear.Play();
        clips::WaitUntil([] { return false; }, 30);
    }
    front.Close();
    rear.Close();
}

TEST(DirectShowPlayerLeaks, OpeningAgainAndAgainKeepsNothingOfThePreviousRecordings)
{
    if (!qEnvironmentVariableIsSet(kChildVariable)) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildVariable, "1");
        env.insert("GST_TRACERS", "leaks");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=DirectShowPlayerLeaks.OpeningAgainAndAgainKeepsNothingOfThePreviousRecordings"});
        ASSERT_TRUE(child.waitForFinished(240000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.constData();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
        return;
    }
    ASSERT_FALSE(clips::AviWithAudio().isEmpty());
    ASSERT_FALSE(clips::AviOfWidth(640).isEmpty());
    // What GStreamer keeps for good (plugins, caps, pools) is made by a first round.
    PlayPairs(2);
    GObject* tracer = LeakTracer();
    ASSERT_TRUE(tracer) << "GStreamer's leak tracer is not installed";
    g_signal_emit_by_name(tracer, "activity-start-tracking");
    const int descriptors = OpenFileDescriptors();
    PlayPairs(50);
    // A streaming thread's task object goes with the thread, a moment after the pipeline has
    // stopped: what is still alive is counted again a little later, for a few seconds at most.
    std::map<std::string, int> kept;
    const auto anyKept = [&kept] {
        return std::any_of(kept.begin(), kept.end(), [](const auto& entry) { return entry.second > 0; });
    };
    for (int look = 0; look < 30 && (look == 0 || anyKept()); ++look) {
        if (look > 0)
            clips::WaitUntil([] { return false; }, 100);
        for (const auto& [type, count] : ObjectsKeptSinceCheckpoint(tracer))
            kept[type] += count;
    }
    for (const auto& [type, count] : kept)
        EXPECT_LE(count, 0) << count << " " << type << " objects left alive";
    g_signal_emit_by_name(tracer, "activity-stop-tracking");
    g_object_unref(tracer);
    // A recording's file closes on its card worker's thread, a moment after the source let it
    // go: one of the first round may still have been open when they were counted.
    clips::WaitUntil([descriptors] { return OpenFileDescriptors() <= descriptors; }, 3000);
    EXPECT_LE(OpenFileDescriptors(), descriptors);
}

} // namespace
