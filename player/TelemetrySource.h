#pragma once
// The telemetry of the open recording as the family's recorder writes it: the older family's
// AVI chunks or the newer family's MP4 track. A recording is read into a fresh reader by a
// reading function that touches nothing of the source, so that it can run on the presenter's
// read thread and outlive the window; the source then takes what was read in place of what it
// held. It
// tells whether it has GPS fixes, gives the G-sensor samples the graph draws and what the
// live readout shows at a moment.

#include "TelemetryReadout.h"

#include "playback/telemetry/AviTelemetryReader.h"
#include "playback/telemetry/Mp4TelemetryReader.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

class TelemetrySource {
public:
    // A recording's telemetry as read, in the family's reader.
    using Fresh = std::shared_ptr<CTelemetryReaderBase>;
    // Sparser readings of the recording handed over while the read goes on, each fuller than
    // the last (see the readers' Sketch).
    using Sketch = std::function<void(Fresh sketch)>;
    // A stop ends the read before its next request to the card; what it read is then of no use.
    using ReadFunction = std::function<Fresh(const QString& path, std::stop_token stop, const Sketch& sketch)>;

    virtual ~TelemetrySource() = default;

    // Reads a recording into a fresh reader (empty vectors for a recording without telemetry
    // that could be read), handing sketches to `sketch` on the way; safe on any thread. Null
    // when the card did not answer: what was read is not the recording's telemetry, which may
    // be read once the card answers (the sketches handed over so far stand).
    virtual ReadFunction Reading() const = 0;
    // What was read by Reading() replaces what the source held.
    virtual void Take(Fresh fresh) = 0;
    // Holds nothing: no samples, no fixes.
    virtual void Clear() = 0;

    virtual bool HasGps() const = 0;
    // What the readout shows for play position p of a position bar up to maximum, with the
    // graph's cursor at sample cursor; cardSpeedUnit as TelemetryReadout takes it.
    virtual TelemetryReadout::Values ReadoutAt(std::int64_t position, std::int64_t maximum, unsigned cursor,
                                               SpeedUnit cardSpeedUnit) const = 0;
    virtual CTelemetryReaderBase& Reader() = 0;
    virtual const CTelemetryReaderBase& Reader() const = 0;

    const std::vector<GSensorSample>& GSensorSamples() const { return Reader().m_gsensorSamples; }
    // position * SampleSpan() / duration is the sample at a play position.
    unsigned SampleSpan() const { return Reader().GetSampleSpan(); }
};

// The source of a family whose reader is a FamilyReader; the vectors the graph draws stay
// where they are when a fresh read is taken.
template <class FamilyReader>
class FamilyTelemetrySource : public TelemetrySource {
public:
    void Take(Fresh fresh) override { m_reader = std::move(static_cast<FamilyReader&>(*fresh)); }
    void Clear() override
    {
        m_reader.ClearRecords();
        m_reader.Reset();
    }
    CTelemetryReaderBase& Reader() override { return m_reader; }
    const CTelemetryReaderBase& Reader() const override { return m_reader; }

protected:
    FamilyReader m_reader;
};

class AviTelemetrySource final : public FamilyTelemetrySource<CAviTelemetryReader> {
public:
    ReadFunction Reading() const override;
    bool HasGps() const override;
    TelemetryReadout::Values ReadoutAt(std::int64_t position, std::int64_t maximum, unsigned cursor,
                                       SpeedUnit cardSpeedUnit) const override;
};

// The records of the models from K270 on carry one more track box.
class Mp4TelemetrySource final : public FamilyTelemetrySource<CMp4TelemetryReader> {
public:
    explicit Mp4TelemetrySource(bool extraTrakBox) : m_extraTrakBox(extraTrakBox) {}
    ReadFunction Reading() const override;
    bool HasGps() const override;
    // The record's own unit decides; the card's is not used.
    TelemetryReadout::Values ReadoutAt(std::int64_t position, std::int64_t maximum, unsigned cursor,
                                       SpeedUnit cardSpeedUnit) const override;

private:
    bool m_extraTrakBox;
};
