#pragma once
// The telemetry of the open recording as the family's recorder writes it: the older family's
// AVI chunks or the newer family's MP4 track. A source reads a recording afresh (whatever
// the last read held is dropped first), tells whether it has GPS fixes, gives the G-sensor
// samples the graph draws and what the live readout shows at a moment.

#include "TelemetryReadout.h"

#include "playback/telemetry/AviTelemetryReader.h"
#include "playback/telemetry/Mp4TelemetryReader.h"

#include <QString>

#include <cstdint>
#include <vector>

class TelemetrySource {
public:
    virtual ~TelemetrySource() = default;

    // Reads the recording's telemetry in place of the last one's; false when it had none that
    // could be read (the samples are empty then).
    virtual bool Read(const QString& path) = 0;
    virtual bool HasGps() const = 0;
    // What the readout shows for play position p of a position bar up to maximum, with the
    // graph's cursor at sample cursor; cardSpeedUnit as TelemetryReadout takes it.
    virtual TelemetryReadout::Values ReadoutAt(std::int64_t position, std::int64_t maximum, unsigned cursor,
                                               int cardSpeedUnit) const = 0;
    virtual CTelemetryReaderBase& Reader() = 0;
    virtual const CTelemetryReaderBase& Reader() const = 0;

    const std::vector<GSensorSample>& GSensorSamples() const { return Reader().m_gsensorSamples; }
    // position * SampleSpan() / duration is the sample at a play position.
    unsigned SampleSpan() const { return Reader().GetSampleSpan(); }
};

class AviTelemetrySource final : public TelemetrySource {
public:
    bool Read(const QString& path) override;
    bool HasGps() const override;
    TelemetryReadout::Values ReadoutAt(std::int64_t position, std::int64_t maximum, unsigned cursor,
                                       int cardSpeedUnit) const override;
    CTelemetryReaderBase& Reader() override { return m_reader; }
    const CTelemetryReaderBase& Reader() const override { return m_reader; }

private:
    CAviTelemetryReader m_reader;
};

// The records of the models from K270 on carry one more track box.
class Mp4TelemetrySource final : public TelemetrySource {
public:
    explicit Mp4TelemetrySource(bool extraTrakBox) : m_extraTrakBox(extraTrakBox) {}
    bool Read(const QString& path) override;
    bool HasGps() const override;
    // The record's own unit decides; the card's is not used.
    TelemetryReadout::Values ReadoutAt(std::int64_t position, std::int64_t maximum, unsigned cursor,
                                       int cardSpeedUnit) const override;
    CTelemetryReaderBase& Reader() override { return m_reader; }
    const CTelemetryReaderBase& Reader() const override { return m_reader; }

private:
    bool m_extraTrakBox;
    CMp4TelemetryReader m_reader;
};
