#pragma once
// A plausible drive through a city, in 100 ms steps: the car pulls away, cruises, slows for
// lights and turns, and now and then hits a bump. Gives what the recorder's sensors would
// have measured: the position and speed of the GPS and the G-sensor's three axes.

#include <QDateTime>

#include <cstdint>
#include <random>

struct DriveState {
    qint64 timeMs = 0;     // since the start of the drive
    QDateTime utc;
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
    double speedKmh = 0;
    double courseDeg = 0;  // 0 north, clockwise
    int satellites = 0;
    double hdop = 0;
    // G-sensor in 1/256 g: x across the car (right positive), y along it (forward positive),
    // z up (about 256 at rest).
    std::int32_t gx = 0, gy = 0, gz = 256;
};

class CDriveSimulator {
public:
    CDriveSimulator(const QDateTime& startUtc, double latitude, double longitude, unsigned seed = 1);

    // Advances by 100 ms and returns the state at the new time.
    const DriveState& Step();
    const DriveState& State() const { return m_state; }

    // Degrees as the recorder's NMEA form: ddmm.mmmm (dddmm.mmmm for longitude), no sign.
    static double ToNmea(double degrees);

private:
    void ChooseTarget();

    DriveState m_state;
    std::mt19937 m_random;
    double m_targetKmh = 0;
    qint64 m_targetUntilMs = 0;
    double m_turnRateDegPerS = 0;
    qint64 m_turnFromMs = 0;
    qint64 m_turnUntilMs = 0;
    unsigned m_leg = 0;
    qint64 m_nextBumpMs = 0;
    int m_bumpSteps = 0;
};
