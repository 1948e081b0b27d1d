#pragma once
// What a recording's file name tells: the recorder names every file
//   <kind prefix><yyyy><mm><dd>_<hh><mm><ss>_<camera letter>.<extension>
// with 'F' for the front camera and any other letter for the rear one. The prefixes differ
// between model generations; names that match none are of unknown kind.

#include "platform/RecorderModels.h"
#include "platform/Win32Types.h"

#include <QChar>
#include <QString>

struct RecordingName {
    RecordingKind kind = KIND_UNKNOWN;
    SYSTEMTIME time {};  // year, month, day, hour, minute, second as read; 0 where not read
    QChar camera;        // null when the name gave none
    QString sortKey;     // "yyyymmdd_hhmmss_" and the camera letter when there is one

    bool IsFront() const { return camera == QLatin1Char('F'); }
};

// Reads a file name with the prefixes of the model's recorder (RecorderModels; here and below
// a value that is no model is taken as the first model). Fields are read as scanf reads
// "%04d%02d%02d_%02d%02d%02d_%c": reading stops at the first field that does not fit, and
// every field after it stays 0. Names of five characters or fewer are of unknown kind.
RecordingName ParseRecordingName(const QString& name, RecorderModel model);

// The UI text id of the kind as the model's list shows it (kinds the model does not know
// show as unknown).
int RecordingKindTextId(RecordingKind kind, RecorderModel model);
// Index of the kind picture in the model's strip (RecordingPictureStrip); an index beyond
// the strip (RecordingPictureCount) means no picture.
int RecordingPictureIndex(RecordingKind kind, bool front, RecorderModel model);
// Resource id of the model's strip of kind pictures (161: six pictures, 162: ten).
int RecordingPictureStrip(RecorderModel model);
int RecordingPictureCount(RecorderModel model);

// The date and time of a name as valid calendar values: false when the date is not a real
// day (month 13, 30 February, year 0) or, for the time, not a real time of day.
bool RecordingDateValid(const SYSTEMTIME& time);
bool RecordingTimeValid(const SYSTEMTIME& time);

// The other camera's file of the same moment: the camera letter of a name ending in
// "_<letter>.<3-character extension>" replaced by 'R' (isFront) or 'F'. Empty when the
// path's file name does not have that form (too short, or not a recorder's name), so no
// character outside the name is ever touched, and empty when the name already carries that
// letter: a recording is never its own partner (a row of a prefix the model does not know
// reads no camera and counts as rear, though its file may be a front camera's).
QString PartnerRecordingPath(const QString& path, bool isFront);
// The path names a front camera's file by its own letter ("_F.<extension>"), whatever its
// row read from the name.
bool NamesFrontCamera(QStringView path);
// Where PartnerRecordingPath finds the camera letter in path, or -1 when it finds none.
qsizetype CameraLetterIndex(QStringView path);
