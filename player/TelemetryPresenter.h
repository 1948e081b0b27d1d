#pragma once
// The live readout of the open recording: timer 258 ticks while a recording with GPS fixes
// plays, and each tick writes speed, HDOP and satellites to their labels and hands the map
// the position of the moment; the G-sensor graph's cursor follows the play position. While
// nothing plays the speed label shows 0 in the card's unit.
//
// The telemetry is read on the presenter's own read thread, never on the UI thread (a card
// answers slowly, a recording's telemetry takes hundreds of requests, and a card may stop
// answering): the last recording's is dropped at once, and the graph, the readout and the map
// follow with each sketch the read hands over (a few dozen records spread over the recording
// first, then more, then all of them), the graph's cursor staying at the play position.
// Opening another recording or stopping the readout stops the read under way at once (a
// request the card holds back is abandoned), and what it hands over after either is dropped
// unseen.

#include "TelemetryReadThread.h"
#include "TelemetrySource.h"

#include "card/SpeedUnit.h"

#include <QBasicTimer>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class MainDlgControls;

class TelemetryPresenter : public QObject {
    Q_OBJECT
public:
    // playing says whether the pair's leading recording plays now (the ticks do nothing else);
    // displayInterval is the family's tick in ms. Source and controls outlive the presenter.
    TelemetryPresenter(TelemetrySource& source, const MainDlgControls& controls, int displayInterval,
                       std::function<bool()> playing);

    // Unknown while no card was read.
    SpeedUnit CardSpeedUnit() const { return m_cardSpeedUnit; }
    void SetCardSpeedUnit(SpeedUnit unit) { m_cardSpeedUnit = unit; }
    // The speed label's text while nothing plays: "0 Km/h" for km/h, else "0 Mi/h".
    void ShowIdleSpeed();

    // Before a recording opens: no tick, speed, HDOP and satellites at their idle texts.
    void ResetForOpen();
    // Starts reading the recording's telemetry (a recording without any leaves the samples
    // empty); the samples held so far are dropped now. When the recording has none and a
    // fallback is given (the rear partner of a front recording whose index was cut off), the
    // fallback's telemetry is read and shown instead.
    void Read(const QString& path, const QString& fallback = {});
    // A read is under way (it may have shown sketches already).
    bool IsReading() const { return m_reading; }
    // Something of the recording last read is shown: a sketch or the whole.
    bool IsShown() const { return m_shown; }
    // Once the recording plays: the ticks run when it has GPS fixes (once they are read).
    void Start();
    // No tick, and a read under way is stopped (and dropped should it still come in).
    void Stop();
    // Timer 258 every milliseconds, whatever the recording has.
    void StartTimer(int milliseconds);
    bool IsRunning() const { return m_displayTimer.isActive(); }

    // The graph's cursor at the sample of play position on the position bar (not moved while
    // the bar has no length).
    void MoveGraphCursor(std::int64_t position);
    // The cursor where a released position bar put the recording of this duration.
    void PlaceGraphCursorForSeek(std::int64_t position, std::int64_t duration);

    // One tick: the labels and the map marker of the moment.
    void UpdateDisplay();

signals:
    // The position of the moment (NMEA ddmm.mmmm, negative for south and west).
    void positionFix(double longitude, double latitude);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    TelemetrySource& m_source;
    const MainDlgControls& m_controls;
    int m_displayInterval;
    std::function<bool()> m_playing;
    void StartRead(const QString& path);
    void TakeRead(const TelemetrySource::Fresh& fresh, bool complete);
    // The graph draws the samples the source holds.
    void UpdateGraphLayout();

    SpeedUnit m_cardSpeedUnit = SpeedUnit::Unknown;
    QBasicTimer m_displayTimer; // 258
    bool m_started = false;     // the recording plays: the ticks may run
    bool m_reading = false;
    bool m_shown = false;
    unsigned m_readNumber = 0;  // counts reads and stops: a read that finds it moved on is stale
    QString m_fallback;         // read when the recording being read has no telemetry
    TelemetryReadThread m_readThread {this}; // last: it goes first and hands nothing back after
};
