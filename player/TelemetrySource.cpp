#include "TelemetrySource.h"

#include "platform/CardState.h"

#include <QFile>

#include <string>

namespace {

// The family reader's sketches, each handed on in a fresh reader of its own.
template <class FamilyReader>
typename FamilyReader::Sketch HandedOn(const TelemetrySource::Sketch& sketch)
{
    if (!sketch)
        return {};
    return [&sketch](FamilyReader&& sketched) { sketch(std::make_shared<FamilyReader>(std::move(sketched))); };
}

// What a read of the family's reader brought: the reader, unless the card did not answer. A
// card that fell silent meanwhile is waited for, on this thread and in no call on it, and the
// recording is read afresh once it answers, as its pictures are: its telemetry comes with
// them. A card that does not answer but is not silent (nothing to wait for) brings nothing.
template <class FamilyReader, class ReadOnce>
TelemetrySource::Fresh ReadOnceTheCardAnswers(const QString& path, const std::stop_token& stop, const ReadOnce& read)
{
    const std::string file = QFile::encodeName(path).toStdString();
    for (;;) {
        auto reader = std::make_shared<FamilyReader>();
        if (read(*reader) != HRESULT_DEVICE_NOT_READY)
            return reader;
        if (CCardState::Answers(file) || !CCardState::WaitUntilAnswers(CCardState::CardOf(file), stop))
            return nullptr;
    }
}

} // namespace

TelemetrySource::ReadFunction AviTelemetrySource::Reading() const
{
    return [](const QString& path, std::stop_token stop, const Sketch& sketch) -> Fresh {
        // A recording without telemetry leaves the vectors empty.
        return ReadOnceTheCardAnswers<CAviTelemetryReader>(path, stop, [&](CAviTelemetryReader& reader) {
            return reader.Read(path, stop, HandedOn<CAviTelemetryReader>(sketch));
        });
    };
}

bool AviTelemetrySource::HasGps() const
{
    return !m_reader.m_gpsRecords.empty();
}

TelemetryReadout::Values AviTelemetrySource::ReadoutAt(std::int64_t position, std::int64_t maximum, unsigned cursor,
                                                       SpeedUnit cardSpeedUnit) const
{
    return TelemetryReadout::AviValues(m_reader, position, maximum, cursor, cardSpeedUnit);
}

TelemetrySource::ReadFunction Mp4TelemetrySource::Reading() const
{
    return [extraTrakBox = m_extraTrakBox](const QString& path, std::stop_token stop, const Sketch& sketch) -> Fresh {
        return ReadOnceTheCardAnswers<CMp4TelemetryReader>(path, stop, [&](CMp4TelemetryReader& reader) {
            return reader.Read(path, extraTrakBox, stop, HandedOn<CMp4TelemetryReader>(sketch));
        });
    };
}

bool Mp4TelemetrySource::HasGps() const
{
    return !m_reader.m_nmeaTexts.empty() || !m_reader.m_numericGpsSamples.empty();
}

TelemetryReadout::Values Mp4TelemetrySource::ReadoutAt(std::int64_t position, std::int64_t maximum, unsigned cursor,
                                                       SpeedUnit) const
{
    return TelemetryReadout::Mp4Values(m_reader, position, maximum, cursor);
}
