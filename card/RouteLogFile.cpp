#include "card/RouteLogFile.h"

#include "card/LogText.h"

RouteLogFile::RouteLogFile(bool mp4Layout)
    : LogFile(mp4Layout ? Mp4RouteLogRecord::Size : RouteLogRecord::Size, LogCountRule::Route,
          {QStringLiteral("DrvInfo/tavo_000.drv"), QStringLiteral("DrvInfo/vesko_000.drv")})
    , m_mp4(mp4Layout)
{
}

Mp4RouteLogRecord RouteLogFile::Record(int row) const
{
    const uchar* bytes = RecordBytes(row);
    if (!bytes)
        return {};
    if (m_mp4)
        return Mp4RouteLogRecord::Parse(bytes);
    Mp4RouteLogRecord record;
    static_cast<RouteLogRecord&>(record) = RouteLogRecord::Parse(bytes);
    return record;
}

QList<int> RouteLogFile::ColumnTitleIds() const
{
    QList<int> ids{247, 248, 244, 252, 243, 249, 250, 251, 253, 245, 246, 318, 319, 320, 321};
    if (m_mp4)
        ids << 378 << 379;
    return ids;
}

QString RouteLogFile::StatusText(int status)
{
    if (status == 1)
        return QStringLiteral("A");
    if (status == 2)
        return QStringLiteral("F");
    return QStringLiteral("V");
}

QStringList RouteLogFile::RowTexts(int row) const
{
    if (row < 0 || row >= RecordCount())
        return {};
    const Mp4RouteLogRecord r = Record(row);
    QStringList cells{
        LogText::Number(row + 1),
        LogText::Number(r.sequence),
        LogText::Weekday(r.weekday),
        StatusText(r.status),
        LogText::Date(r.year, r.month, r.day),
        LogText::Time(r.hour, r.minute, r.second),
        LogText::Latitude(r.latitude, r.latitudeFraction),
        LogText::Longitude(r.longitude, r.longitudeFraction),
        LogText::Number(r.speed),
        QString::asprintf("%.1f", r.mileage / 10.0),
        LogText::Number(r.topSpeed),
        LogText::GSensor(r.gSensorX),
        LogText::GSensor(r.gSensorY),
        LogText::GSensor(r.gSensorZ),
        LogText::Tenths(r.battery),
    };
    if (m_mp4)
        cells << LogText::Tenths(r.extraTenths1) << LogText::Tenths(r.extraTenths2);
    return cells;
}

LogMapPosition RouteLogFile::MapPosition(int row) const
{
    const Mp4RouteLogRecord r = Record(row);
    return {LogText::MapCoordinate(r.latitude, r.latitudeFraction, r.latitudeHemisphere, 'N'),
        LogText::MapCoordinate(r.longitude, r.longitudeFraction, r.longitudeHemisphere, 'E')};
}

LogExportDialog RouteLogFile::ExportDialog() const
{
    return {{QStringLiteral("csv Files (*.csv)"), QStringLiteral("All Files (*.*)")}, QStringLiteral("CSV"), QStringLiteral("tavo_drv.csv")};
}
