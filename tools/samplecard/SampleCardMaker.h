#pragma once
// Writes a sample card: front and rear recordings of a continuous drive, in the layouts and
// names of the chosen recorder models, with real H.264 video (1080p front, 720p rear, 30 fps),
// AAC audio and telemetry (GPS once a second, G-sensor ten times a second). The pictures and
// sound are encoded by the ffmpeg command-line tool; the files are assembled by the recording
// writers.

#include "platform/RecorderTypes.h"

#include <QDateTime>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

struct SampleCardOptions {
    QString folder;                   // the card's root; recordings go to <folder>/DCIM
    // The recorders whose cards are written, one model per family: file names and telemetry
    // layout are that model's.
    QList<RecorderModel> models {ModelK210, ModelK220};
    int seconds = 60;                 // length of each recording
    int count = 3;                    // recordings per family and camera; the last is an event
    QDateTime start;                  // local time of the first recording
    bool numericGps = false;          // newer family: numeric fixes instead of NMEA text
    QSize frontSize {1920, 1080};
    QSize rearSize {1280, 720};
    bool quickEncode = false;         // fastest encoder settings (for tries and tests)
    // Without sound the recordings keep their sound track, empty, as a recorder writes them
    // with its microphone off.
    bool sound = true;
    // Each picture carries its number within its recording, from 0: as digits, and as a strip of
    // kFrameNumberBits blocks along its top edge (white for a set bit, the lowest bit leftmost on
    // black), which a screenshot of a view can be read by (bench/frame_number.sh).
    bool frameNumbers = false;
};

// The bits of a picture's number in its strip: 2^14 pictures, over nine minutes at 30 fps.
inline constexpr int kFrameNumberBits = 14;

class CSampleCardMaker {
public:
    explicit CSampleCardMaker(SampleCardOptions options);

    // Writes every file; false with a message when encoding or writing failed. Files already
    // written stay (each is complete: the writers replace files atomically).
    bool Make(QString* error);
    QStringList WrittenFiles() const { return m_written; }

    // One camera's pictures and sound, encoded once and used for each of its recordings.
    struct Encoded;

    // "alwa_20250614_093000_F.avi" and the like.
    static QString RecordingName(const QString& prefix, const QDateTime& time, char camera, const QString& extension);

private:
    bool Encode(const QSize& size, bool rear, Encoded* out, QString* error);

    SampleCardOptions m_options;
    QStringList m_written;
};
