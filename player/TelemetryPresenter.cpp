#include "TelemetryPresenter.h"

#include "GSensorGraph.h"
#include "MainDlgControls.h"

#include "app/XTrackBarCtrl.h"

#include <QTimerEvent>

#include <algorithm>
#include <utility>

TelemetryPresenter::TelemetryPresenter(TelemetrySource& source, const MainDlgControls& controls, int displayInterval,
                                       std::function<bool()> playing)
    : m_source(source), m_controls(controls), m_displayInterval(displayInterval),
      m_playing(std::move(playing))
{
}

void TelemetryPresenter::ShowIdleSpeed()
{
    m_controls.SetLabelText(IDC_SPEED_LABEL, m_cardSpeedUnit == SpeedUnit::Kmh ? QStringLiteral("0 Km/h") : QStringLiteral("0 Mi/h"));
}

void TelemetryPresenter::ResetForOpen()
{
    Stop();
    // The last recording's speed is no value of the next one, which may have no fix at all.
    ShowIdleSpeed();
    m_controls.SetLabelText(IDC_HDOP_LABEL, QStringLiteral("1.0"));
    m_controls.SetLabelText(IDC_SATELLITE_LABEL, QStringLiteral("0"));
}

void TelemetryPresenter::Read(const QString& path, const QString& fallback)
{
    m_source.Clear();
    UpdateGraphLayout(); // no samples until the read is in
    m_fallback = fallback;
    StartRead(path);
}

void TelemetryPresenter::StartRead(const QString& path)
{
    const unsigned number = ++m_readNumber;
    m_reading = true;
    m_shown = false;
    // The reading function holds nothing of the window: a read may finish after it is gone.
    m_readThread.Read(m_source.Reading(), path, [this, number](const TelemetrySource::Fresh& fresh, bool complete) {
        if (number == m_readNumber)
            TakeRead(fresh, complete);
    });
}

void TelemetryPresenter::TakeRead(const TelemetrySource::Fresh& fresh, bool complete)
{
    m_reading = !complete;
    // A read the card did not answer found gaps, not a recording without telemetry: the
    // sketches shown stand, and the rear's telemetry does not take the front's place.
    if (!fresh)
        return;
    m_shown = true;
    m_source.Take(fresh);
    if (complete && !m_fallback.isEmpty() && !m_source.HasGps() && m_source.GSensorSamples().empty()) {
        StartRead(std::exchange(m_fallback, QString()));
        return;
    }
    UpdateGraphLayout();
    // A fuller sketch may come in while the recording plays or after a seek.
    MoveGraphCursor(m_controls.SeekBarPosition());
    if (m_started)
        Start();
}

void TelemetryPresenter::Start()
{
    m_started = true;
    // The source holds nothing while a read has shown nothing yet.
    if (m_source.HasGps())
        StartTimer(m_displayInterval);
}

void TelemetryPresenter::Stop()
{
    m_displayTimer.stop();
    m_started = false;
    m_reading = false;
    ++m_readNumber;
    m_readThread.Cancel();
}

void TelemetryPresenter::StartTimer(int milliseconds)
{
    m_displayTimer.start(milliseconds, this);
}

void TelemetryPresenter::UpdateGraphLayout()
{
    m_controls.GSensorGraph()->UpdateLayout();
}

void TelemetryPresenter::MoveGraphCursor(std::int64_t position)
{
    // Until the length is known the bar's maximum is 0: the cursor stays where it is.
    const std::int64_t maximum = m_controls.SeekBar()->GetRangeMax();
    const std::size_t count = m_source.GSensorSamples().size();
    if (maximum <= 0 || count == 0 || position < 0)
        return;
    if (const auto index = TelemetryReadout::SampleIndex(std::min(position, maximum), count, maximum))
        m_controls.GSensorGraph()->SetCurrentSample(static_cast<unsigned>(*index));
}

void TelemetryPresenter::PlaceGraphCursorForSeek(std::int64_t position, std::int64_t duration)
{
    if (duration > 0)
        m_controls.GSensorGraph()->SetCurrentSample(static_cast<unsigned>(position * m_source.SampleSpan() / duration));
}

void TelemetryPresenter::UpdateDisplay()
{
    if (!m_playing())
        return;
    const TelemetryReadout::Values values = m_source.ReadoutAt(m_controls.SeekBarPosition(),
        m_controls.SeekBar()->GetRangeMax(), m_controls.GSensorGraph()->CurrentSample(), m_cardSpeedUnit);
    const std::pair<int, const std::optional<QString>*> texts[] = {
        {IDC_SPEED_LABEL, &values.speed}, {IDC_HDOP_LABEL, &values.hdop}, {IDC_SATELLITE_LABEL, &values.satellites}};
    for (const auto& [id, text] : texts)
        if (text->has_value())
            m_controls.SetLabelText(id, **text);
    if (values.position)
        emit positionFix(values.position->x(), values.position->y());
}

void TelemetryPresenter::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_displayTimer.timerId())
        UpdateDisplay();
    else
        QObject::timerEvent(event);
}
