#include "card/ObdLogFile.h"

#include "card/LogText.h"

namespace {

const QString kNoData = QStringLiteral("-");

// "%d" of a value, or "-" when the value is negative (no data from the car).
QString NumberOrNoData(int value)
{
    return value < 0 ? kNoData : LogText::Number(value);
}

} // namespace

ObdLogFile::ObdLogFile(bool mp4Layout)
    : LogFile(mp4Layout ? Mp4ObdLogRecord::Size : ObdLogRecord::Size, LogCountRule::Obd,
          {QStringLiteral("obd/tavo_000.obd")})
    , m_mp4(mp4Layout)
{
}

Mp4ObdLogRecord ObdLogFile::Record(int row) const
{
    const uchar* bytes = RecordBytes(row);
    if (!bytes)
        return {};
    if (m_mp4)
        return Mp4ObdLogRecord::Parse(bytes);
    Mp4ObdLogRecord record;
    static_cast<ObdLogRecord&>(record) = ObdLogRecord::Parse(bytes);
    return record;
}

QList<int> ObdLogFile::ColumnTitleIds() const
{
    QList<int> ids{327, 328, 329, 330, 331, 332, 333, 326, 334, 335, 336, 337, 338, 339, 340,
        341, 342, 343, 344, 345, 346, 347, 348, 349, 350, 351};
    if (m_mp4)
        ids << 378 << 379;
    return ids;
}

QString ObdLogFile::GearPositionText(int value)
{
    switch (value) {
    case 1: return QStringLiteral("P");
    case 2: return QStringLiteral("R");
    case 3: return QStringLiteral("N");
    case 4: return QStringLiteral("D");
    default: return value > 4 ? LogText::Number(value) : kNoData;
    }
}

QString ObdLogFile::RpmText(int value)
{
    if (value == -2)
        return QStringLiteral("EV");
    return NumberOrNoData(value);
}

QStringList ObdLogFile::RowTexts(int row) const
{
    if (row < 0 || row >= RecordCount())
        return {};
    const Mp4ObdLogRecord r = Record(row);
    QStringList cells{
        LogText::Number(row + 1),
        LogText::Number(r.sequence),
        LogText::Date(r.year, r.month, r.day),
        LogText::Time(r.hour, r.minute, r.second),
        LogText::Weekday(r.weekday),
        LogText::Latitude(r.latitude, r.latitudeFraction),
        LogText::Longitude(r.longitude, r.longitudeFraction),
        // The GPS speed shows "-" whenever the car reports no vehicle speed.
        r.vehicleSpeed < 0 ? kNoData : LogText::Number(r.gpsSpeed),
        NumberOrNoData(r.vehicleSpeed),
        RpmText(r.rpm),
        r.mileage < 0 ? kNoData : QString::asprintf("%7.1f", r.mileage / 1000.0),
        r.batteryMillivolts < 0 ? kNoData : QString::asprintf("%2.1f", r.batteryMillivolts / 1000.0),
        NumberOrNoData(r.acceleratorPedal),
        LogText::OnOff(r.footBrake),
        LogText::OnOff(r.rightTurnSignal),
        LogText::OnOff(r.leftTurnSignal),
        r.steeringAngle == 9999 ? kNoData : LogText::Number(r.steeringAngle),
        LogText::OnOff(r.seatBelt),
        r.gearLevel <= 0 ? kNoData : LogText::Number(r.gearLevel),
        GearPositionText(r.gearPosition),
        LogText::OnOff(r.parkingBrake),
        NumberOrNoData(r.throttlePosition),
        r.outdoorTemperature == 9999 ? kNoData : QString::asprintf("%3.1f", r.outdoorTemperature / 100.0),
        LogText::GSensor(r.gSensorX),
        LogText::GSensor(r.gSensorY),
        LogText::GSensor(r.gSensorZ),
    };
    if (m_mp4)
        cells << LogText::Tenths(r.extraTenths1) << LogText::Tenths(r.extraTenths2);
    return cells;
}

LogMapPosition ObdLogFile::MapPosition(int row) const
{
    const Mp4ObdLogRecord r = Record(row);
    return {LogText::MapCoordinate(r.latitude, r.latitudeFraction, r.latitudeHemisphere, 'N'),
        LogText::MapCoordinate(r.longitude, r.longitudeFraction, r.longitudeHemisphere, 'E')};
}

LogExportDialog ObdLogFile::ExportDialog() const
{
    return {{QStringLiteral("CSV Files (*.csv)"), QStringLiteral("All Files (*.*)")}, QStringLiteral("csv"), QStringLiteral("tavo_obd.csv")};
}
