/*
 * Chooses the audio sink factory name once per process and keeps it in one mutex-guarded record.
 * Factory runs the probe on the first call, or FindSink when no probe is set, and caches whatever
 * it returns, an empty name included; SetProbe swaps the probe and clears the cache, so the next
 * Factory chooses again. FindSink takes GST_AUDIOSINK first, then the sound device's answer, and
 * only then tries the GStreamer sinks one by one.
 */
#include "playback/AudioSinkChoice.h"

#include "playback/SoundDevice.h"

#include <gst/gst.h>

#include <QByteArray>
#include <QtGlobal>

#include <mutex>
#include <optional>

namespace {

struct Choice {
    std::mutex mutex;
    CAudioSinkChoice::Probe probe = nullptr; // null: FindSink
    std::optional<std::string> factory;
};

Choice& ProcessChoice()
{
    // A function-local static is built once, thread-safely, on first use.
    static Choice choice;
    return choice;
}

// The audio sink of highest rank that takes raw sound and opens its device; empty when none
// does. A sink out of any pipeline has no bus, so the refusals of the others go nowhere.
std::string FirstSinkThatOpens()
{
    // When GStreamer cannot start, FindSink falls back to the silent sink.
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return {};
    GList* sinks = gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_SINK
                                                             | GST_ELEMENT_FACTORY_TYPE_MEDIA_AUDIO,
                                                         GST_RANK_MARGINAL);
    // Highest rank first, so the first sink that opens is the one with the highest rank.
    sinks = g_list_sort(sinks, gst_plugin_feature_rank_compare_func);
    GstCaps* raw = gst_caps_new_empty_simple("audio/x-raw");
    std::string chosen;
    for (GList* item = sinks; item && chosen.empty(); item = item->next) {
        GstElementFactory* factory = GST_ELEMENT_FACTORY(item->data);
        if (!gst_element_factory_can_sink_any_caps(factory, raw))
            continue;
        GstElement* sink = gst_element_factory_create(factory, nullptr);
        if (!sink)
            continue;
        // Takes over the floating reference, so the unref below frees the element.
        gst_object_ref_sink(sink);
        // READY opens the device; only a full SUCCESS counts, not ASYNC or FAILURE.
        if (gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS)
            chosen = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory));
        // Closes the device again before the element goes.
        gst_element_set_state(sink, GST_STATE_NULL);
        gst_object_unref(sink);
    }
    gst_caps_unref(raw);
    gst_plugin_feature_list_free(sinks);
    return chosen;
}

} // namespace

std::string CAudioSinkChoice::Factory()
{
    Choice& choice = ProcessChoice();
    std::lock_guard lock(choice.mutex);
    if (!choice.factory)
        choice.factory = (choice.probe ? choice.probe : &CAudioSinkChoice::FindSink)();
    return *choice.factory;
}

void CAudioSinkChoice::SetProbe(Probe probe)
{
    Choice& choice = ProcessChoice();
    std::lock_guard lock(choice.mutex);
    choice.probe = probe;
    choice.factory.reset();
}

std::string CAudioSinkChoice::FindSink()
{
    const QByteArray named = qgetenv("GST_AUDIOSINK");
    if (!named.isEmpty())
        return named.toStdString();
    // Where no device answers, no sink is tried at all.
    if (CSoundDevice::Ask() == CSoundDevice::Answering::None)
        return kSilentSink;
    const std::string sink = FirstSinkThatOpens();
    return sink.empty() ? kSilentSink : sink;
}
