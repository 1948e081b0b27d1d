#pragma once
// Shared check of the two telemetry fuzzers: however the file is made, a reader keeps a small
// multiple of it, read whole or in sketches, and a read in sketches ends with the samples of a
// read without them.

#include "tests/support/TelemetryFootprint.h"

#include <QBuffer>
#include <QByteArray>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <functional>

// The clock the fuzzed reads time their requests by: one that stands still (every answer as
// quick as the card we plan for), so that an input is read the same way each run and a
// finding replays.
inline std::chrono::steady_clock::time_point StillClock()
{
    return {};
}

// readFrom(reader, device, sketch) reads the open device into the reader.
template <class Reader>
int FuzzTelemetryReader(QByteArray& file,
                        const std::function<void(Reader&, QIODevice&, const typename Reader::Sketch&)>& readFrom)
{
    const std::size_t bound = std::size_t(file.size()) + 4096;
    const auto read = [&](const typename Reader::Sketch& sketch) {
        QBuffer device(&file);
        device.open(QIODevice::ReadOnly);
        Reader reader;
        readFrom(reader, device, sketch);
        reader.GetSampleSpan();
        return reader;
    };
    const Reader whole = read({});
    bool sketchesWithinBound = true;
    const Reader sketched = read([&](Reader&& sketch) {
        sketch.GetSampleSpan();
        sketchesWithinBound = sketchesWithinBound && telemetry_footprint::KeepsWithinBound(sketch, bound);
    });
    if (!telemetry_footprint::KeepsWithinBound(whole, bound) || !sketchesWithinBound
        || sketched.m_gsensorSamples.size() != whole.m_gsensorSamples.size()
        || sketched.m_gpsSamples.size() != whole.m_gpsSamples.size())
        std::abort();
    return 0;
}
