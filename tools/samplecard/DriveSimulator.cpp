#include "DriveSimulator.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kStep = 0.1;               // seconds
constexpr double kGravity = 9.80665;        // m/s^2
constexpr double kMetresPerDegree = 111320; // along a meridian
constexpr double kPi = 3.14159265358979323846;
} // namespace

CDriveSimulator::CDriveSimulator(const QDateTime& startUtc, double latitude, double longitude, unsigned seed)
    : m_random(seed)
{
    m_state.utc = startUtc;
    m_state.latitude = latitude;
    m_state.longitude = longitude;
    m_state.courseDeg = 45;
    m_state.satellites = 9;
    m_state.hdop = 0.9;
    m_targetKmh = 0; // waiting at a light
    m_targetUntilMs = 4000;
    m_nextBumpMs = 9000;
}

double CDriveSimulator::ToNmea(double degrees)
{
    const double a = std::fabs(degrees);
    const double whole = std::floor(a);
    return whole * 100.0 + (a - whole) * 60.0;
}

void CDriveSimulator::ChooseTarget()
{
    // A city round: lights, crossings with turns, a faster stretch now and then. The legs
    // repeat; their lengths vary a little.
    struct Leg {
        double kmh;
        int seconds;
        double turnDeg; // a turn at a crossing, begun three seconds into the leg
    };
    static const Leg kLegs[] = {{50, 18, 0}, {30, 11, 90}, {60, 22, 0}, {0, 8, 0},  {40, 12, -90},
                                {70, 25, 0}, {35, 11, 90}, {0, 6, 0},   {55, 20, 0}, {30, 11, -90}};
    const Leg& leg = kLegs[m_leg++ % (sizeof kLegs / sizeof kLegs[0])];
    std::uniform_int_distribution<int> jitter(-2, 3);
    m_targetKmh = leg.kmh;
    m_targetUntilMs = m_state.timeMs + (leg.seconds + jitter(m_random)) * 1000;
    if (leg.turnDeg != 0) {
        m_turnRateDegPerS = leg.turnDeg / 8.0;
        m_turnFromMs = m_state.timeMs + 3000;
        m_turnUntilMs = m_turnFromMs + 8000;
    }
}

const DriveState& CDriveSimulator::Step()
{
    DriveState& s = m_state;
    s.timeMs += 100;
    s.utc = s.utc.addMSecs(100);
    if (s.timeMs >= m_targetUntilMs)
        ChooseTarget();

    // Longitudinal: accelerate gently, brake a little harder.
    const double v = s.speedKmh / 3.6;
    const double target = m_targetKmh / 3.6;
    double accel = std::clamp((target - v) / 1.5, -3.0, 2.0);
    if (std::fabs(target - v) < 0.05)
        accel = 0;
    const double newV = std::max(0.0, v + accel * kStep);
    accel = (newV - v) / kStep;
    s.speedKmh = newV * 3.6;

    // Turning: the yaw rate times the speed is the sideways acceleration.
    double yawDegPerS = 0;
    if (s.timeMs >= m_turnFromMs && s.timeMs < m_turnUntilMs && newV > 1.0)
        yawDegPerS = m_turnRateDegPerS;
    s.courseDeg = std::fmod(s.courseDeg + yawDegPerS * kStep + 360.0, 360.0);
    const double lateral = newV * yawDegPerS * kPi / 180.0;

    const double course = s.courseDeg * kPi / 180.0;
    s.latitude += newV * std::cos(course) * kStep / kMetresPerDegree;
    s.longitude += newV * std::sin(course) * kStep / (kMetresPerDegree * std::cos(s.latitude * kPi / 180.0));

    std::normal_distribution<double> noise(0.0, 3.0);
    s.gx = std::int32_t(std::lround(lateral / kGravity * 256 + noise(m_random)));
    s.gy = std::int32_t(std::lround(accel / kGravity * 256 + noise(m_random)));
    s.gz = std::int32_t(std::lround(256 + noise(m_random)));
    // A bump or a pothole now and then: a short jolt, mostly up and down.
    if (s.timeMs >= m_nextBumpMs && newV > 3.0) {
        m_bumpSteps = 3;
        std::uniform_int_distribution<int> gap(12000, 30000);
        m_nextBumpMs = s.timeMs + gap(m_random);
    }
    if (m_bumpSteps > 0) {
        static const int kJolt[] = {0, -70, 140, 110};
        s.gz += kJolt[m_bumpSteps];
        s.gy += kJolt[m_bumpSteps] / 4;
        --m_bumpSteps;
    }

    // Reception drifts a little.
    std::uniform_int_distribution<int> drift(0, 49);
    if (drift(m_random) == 0)
        s.satellites = std::clamp(s.satellites + (drift(m_random) < 25 ? 1 : -1), 5, 12);
    s.hdop = std::round((0.6 + 3.6 / s.satellites) * 10.0) / 10.0;
    return s;
}
