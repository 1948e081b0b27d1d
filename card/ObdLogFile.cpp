/*
 * Gives the OBD log its file name, record layouts and list columns. Both layouts are read into the
 * one Mp4ObdLogRecord type, so a single column table serves them. The layout flag chosen at
 * construction fixes the record size and the parser. Record parses a row's bytes from RecordBytes.
 * RowTexts and CellText check the row against the count and pass the record through the table,
 * which ForFamily trims for the non-MP4 layout. Missing car data shows as "-" through per-column
 * markers: negative values, 9999, or a gear level of 0 or below.
 */
#include "card/ObdLogFile.h"

#include "card/LogColumnTable.h"
#include "card/LogText.h"

namespace {

const QString kNoData = QStringLiteral("-");

// "%d" of a value, or "-" when the value is negative (no data from the car).
QString NumberOrNoData(int value)
{
    return value < 0 ? kNoData : LogText::Number(value);
}

} // namespace

// The layout flag fixes the record size here, so one ObdLogFile reads only one layout. Each drive
// root is searched for the single name obd/tavo_000.obd.
ObdLogFile::ObdLogFile(bool mp4Layout)
    : LogFile(mp4Layout ? Mp4ObdLogRecord::Size : ObdLogRecord::Size, LogCountRule::Obd,
          {QStringLiteral("obd/tavo_000.obd")})
    , m_mp4(mp4Layout)
{
}

Mp4ObdLogRecord ObdLogFile::Record(int row) const
{
    const uchar* bytes = RecordBytes(row);
    // A row outside the loaded records yields a default-constructed record instead of reading past
    // the block.
    if (!bytes)
        return {};
    if (m_mp4)
        return Mp4ObdLogRecord::Parse(bytes);
    Mp4ObdLogRecord record;
    // Mp4ObdLogRecord derives from ObdLogRecord, so assigning through the base reference fills the
    // shared fields and leaves the rest at their defaults.
    static_cast<ObdLogRecord&>(record) = ObdLogRecord::Parse(bytes);
    return record;
}

QString ObdLogFile::GearPositionText(int value)
{
    switch (value) {
    case 1: return QStringLiteral("P");
    case 2: return QStringLiteral("R");
    case 3: return QStringLiteral("N");
    case 4: return QStringLiteral("D");
    // For example, 4 gives "D", 7 gives "7", and 0 or any negative value gives "-".
    default: return value > 4 ? LogText::Number(value) : kNoData;
    }
}

QString ObdLogFile::RpmText(int value)
{
    // Only -2 shows "EV"; any other negative value falls through to "-".
    if (value == -2)
        return QStringLiteral("EV");
    return NumberOrNoData(value);
}

namespace {

using ObdCell = LogColumnCell<Mp4ObdLogRecord>;

// The list after "No.", in list and CSV order; the last two exist in the 72-byte layout only.
const ObdCell kObdColumns[] = {
    {{328, 38}, [](const Mp4ObdLogRecord& r) { return LogText::Number(r.sequence); }},
    {{329, 78}, [](const Mp4ObdLogRecord& r) { return LogText::Date(r.year, r.month, r.day); }},
    {{330, 64}, [](const Mp4ObdLogRecord& r) { return LogText::Time(r.hour, r.minute, r.second); }},
    {{331, 40}, [](const Mp4ObdLogRecord& r) { return LogText::Weekday(r.weekday); }},
    {{332, 72}, [](const Mp4ObdLogRecord& r) { return LogText::Latitude(r.latitude, r.latitudeFraction); }},
    {{333, 80}, [](const Mp4ObdLogRecord& r) { return LogText::Longitude(r.longitude, r.longitudeFraction); }},
    {{334, 62}, [](const Mp4ObdLogRecord& r) { return NumberOrNoData(r.vehicleSpeed); }},
    // The GPS speed stands on its own: a car that reports no speed still has one.
    {{326, 62}, [](const Mp4ObdLogRecord& r) { return NumberOrNoData(r.gpsSpeed); }},
    {{335, 52}, [](const Mp4ObdLogRecord& r) { return ObdLogFile::RpmText(r.rpm); }},
    {{336, 62}, [](const Mp4ObdLogRecord& r) {
         // The stored value is divided by 1000. For example, 123456 gives "  123.5", padded to
         // seven characters.
         return r.mileage < 0 ? kNoData : QString::asprintf("%7.1f", r.mileage / 1000.0);
     }},
    {{337, 48}, [](const Mp4ObdLogRecord& r) {
         // Millivolts become volts. For example, 12600 gives "12.6".
         return r.batteryMillivolts < 0 ? kNoData : QString::asprintf("%2.1f", r.batteryMillivolts / 1000.0);
     }},
    {{338, 38}, [](const Mp4ObdLogRecord& r) { return NumberOrNoData(r.acceleratorPedal); }},
    {{339, 62}, [](const Mp4ObdLogRecord& r) { return LogText::OnOff(r.footBrake); }},
    {{340, 74}, [](const Mp4ObdLogRecord& r) { return LogText::OnOff(r.rightTurnSignal); }},
    {{341, 62}, [](const Mp4ObdLogRecord& r) { return LogText::OnOff(r.leftTurnSignal); }},
    {{342, 60}, [](const Mp4ObdLogRecord& r) { return r.steeringAngle == 9999 ? kNoData : LogText::Number(r.steeringAngle); }},
    {{343, 60}, [](const Mp4ObdLogRecord& r) { return LogText::OnOff(r.seatBelt); }},
    {{344, 48}, [](const Mp4ObdLogRecord& r) { return r.gearLevel <= 0 ? kNoData : LogText::Number(r.gearLevel); }},
    {{345, 62}, [](const Mp4ObdLogRecord& r) { return ObdLogFile::GearPositionText(r.gearPosition); }},
    {{346, 72}, [](const Mp4ObdLogRecord& r) { return LogText::OnOff(r.parkingBrake); }},
    {{347, 60}, [](const Mp4ObdLogRecord& r) { return NumberOrNoData(r.throttlePosition); }},
    {{348, 64}, [](const Mp4ObdLogRecord& r) {
         // Stored in hundredths. For example, 2350 gives "23.5", while 9999 is the no-reading
         // marker.
         return r.outdoorTemperature == 9999 ? kNoData : QString::asprintf("%3.1f", r.outdoorTemperature / 100.0);
     }},
    {{349, 48}, [](const Mp4ObdLogRecord& r) { return LogText::GSensor(r.gSensorX); }},
    {{350, 48}, [](const Mp4ObdLogRecord& r) { return LogText::GSensor(r.gSensorY); }},
    {{351, 48}, [](const Mp4ObdLogRecord& r) { return LogText::GSensor(r.gSensorZ); }},
    {{378, 48}, [](const Mp4ObdLogRecord& r) { return LogText::Tenths(r.extraTenths1); }},
    {{379, 48}, [](const Mp4ObdLogRecord& r) { return LogText::Tenths(r.extraTenths2); }},
};
} // namespace

std::span<const LogColumnCell<Mp4ObdLogRecord>> ObdLogFile::CellColumns() const
{
    // m_mp4 selects either the full table or all of it but the last two lines.
    return LogColumnTable::ForFamily(std::span<const ObdCell>(kObdColumns), m_mp4);
}

QList<LogColumn> ObdLogFile::Columns() const
{
    // Title 327 with width 38 is the running-number column that LogColumnTable puts in front of
    // the table.
    return LogColumnTable::Columns<Mp4ObdLogRecord>({327, 38}, CellColumns());
}

QStringList ObdLogFile::RowTexts(int row) const
{
    // Without this check, Record would return a default record for a missing row and a row of its
    // cells would still be produced.
    if (row < 0 || row >= RecordCount())
        return {};
    return LogColumnTable::RowTexts(row, Record(row), CellColumns());
}

QString ObdLogFile::CellText(int row, int column) const
{
    if (row < 0 || row >= RecordCount())
        return {};
    return LogColumnTable::CellText(row, Record(row), CellColumns(), column);
}

LogMapPosition ObdLogFile::MapPosition(int row) const
{
    // No row check is made here: a missing row gives the default record, whose zero parts and zero
    // hemispheres produce position 0, 0.
    const Mp4ObdLogRecord r = Record(row);
    return LogMapPosition::FromParts(r.latitude, r.latitudeFraction, r.latitudeHemisphere, r.longitude,
        r.longitudeFraction, r.longitudeHemisphere);
}

LogFileDialog ObdLogFile::OpenDialog() const
{
    // The filters are in Qt's "description (pattern)" form, and the default name matches the file
    // that is searched for on the card.
    return {{QStringLiteral("obd Files (*.obd)"), QStringLiteral("All Files (*.*)")}, QStringLiteral("obd"), QStringLiteral("tavo_000.obd")};
}

LogFileDialog ObdLogFile::ExportDialog() const
{
    return {{QStringLiteral("CSV Files (*.csv)"), QStringLiteral("All Files (*.*)")}, QStringLiteral("csv"), QStringLiteral("tavo_obd.csv")};
}
