/*
 * Presents the driving-route log as a table. LogFile holds the raw records at the size the layout
 * picks, and Record decodes one row into the wider Mp4RouteLogRecord whichever layout is in use. A
 * single column table turns a record into cell texts. CellColumns hands that table with the layout
 * flag to LogColumnTable::ForFamily, and Columns, RowTexts and CellText all go through it, so the
 * list and the CSV share one column order.
 */
#include "card/RouteLogFile.h"

#include "card/LogColumnTable.h"
#include "card/LogText.h"

// The record size follows the layout. The file's current name and its older name are passed in
// that order, together with the route count rule.
RouteLogFile::RouteLogFile(bool mp4Layout)
    : LogFile(mp4Layout ? Mp4RouteLogRecord::Size : RouteLogRecord::Size, LogCountRule::Route,
          {QStringLiteral("DrvInfo/tavo_000.drv"), QStringLiteral("DrvInfo/vesko_000.drv")})
    , m_mp4(mp4Layout)
{
}

Mp4RouteLogRecord RouteLogFile::Record(int row) const
{
    const uchar* bytes = RecordBytes(row);
    // When RecordBytes gives no bytes, the result is a default-constructed record with every field
    // 0.
    if (!bytes)
        return {};
    if (m_mp4)
        return Mp4RouteLogRecord::Parse(bytes);
    // For the 40-byte layout only the base part is parsed, so extraTenths1 and extraTenths2 stay
    // 0.
    Mp4RouteLogRecord record;
    static_cast<RouteLogRecord&>(record) = RouteLogRecord::Parse(bytes);
    return record;
}

QString RouteLogFile::StatusText(int status)
{
    if (status == 1)
        return QStringLiteral("A");
    if (status == 2)
        return QStringLiteral("F");
    return QStringLiteral("V");
}

namespace {

using RouteCell = LogColumnCell<Mp4RouteLogRecord>;

// The list after "No.", in list and CSV order; the last two exist in the 44-byte layout only.
const RouteCell kRouteColumns[] = {
    {{248, 38}, [](const Mp4RouteLogRecord& r) { return LogText::Number(r.sequence); }},
    {{243, 86}, [](const Mp4RouteLogRecord& r) { return LogText::Date(r.year, r.month, r.day); }},
    {{249, 72}, [](const Mp4RouteLogRecord& r) { return LogText::Time(r.hour, r.minute, r.second); }},
    {{244, 38}, [](const Mp4RouteLogRecord& r) { return LogText::Weekday(r.weekday); }},
    {{250, 64}, [](const Mp4RouteLogRecord& r) { return LogText::Latitude(r.latitude, r.latitudeFraction); }},
    {{251, 72}, [](const Mp4RouteLogRecord& r) { return LogText::Longitude(r.longitude, r.longitudeFraction); }},
    {{245, 60}, [](const Mp4RouteLogRecord& r) { return QString::asprintf("%.1f", r.mileage / 10.0); }},
    {{253, 60}, [](const Mp4RouteLogRecord& r) { return LogText::Number(r.speed); }},
    {{246, 60}, [](const Mp4RouteLogRecord& r) { return LogText::Number(r.topSpeed); }},
    {{252, 24}, [](const Mp4RouteLogRecord& r) { return RouteLogFile::StatusText(r.status); }},
    {{318, 48}, [](const Mp4RouteLogRecord& r) { return LogText::GSensor(r.gSensorX); }},
    {{319, 48}, [](const Mp4RouteLogRecord& r) { return LogText::GSensor(r.gSensorY); }},
    {{320, 48}, [](const Mp4RouteLogRecord& r) { return LogText::GSensor(r.gSensorZ); }},
    {{321, 48}, [](const Mp4RouteLogRecord& r) { return LogText::Tenths(r.battery); }},
    {{378, 48}, [](const Mp4RouteLogRecord& r) { return LogText::Tenths(r.extraTenths1); }},
    {{379, 48}, [](const Mp4RouteLogRecord& r) { return LogText::Tenths(r.extraTenths2); }},
};
} // namespace

std::span<const LogColumnCell<Mp4RouteLogRecord>> RouteLogFile::CellColumns() const
{
    // Every decoder in the table takes the wide record type, so one table serves both layouts.
    // Which entries are kept for each layout is decided by ForFamily.
    return LogColumnTable::ForFamily(std::span<const RouteCell>(kRouteColumns), m_mp4);
}

QList<LogColumn> RouteLogFile::Columns() const
{
    // The pair {247, 38} is the entry for the leading "No." column, which is listed before the
    // cell columns.
    return LogColumnTable::Columns<Mp4RouteLogRecord>({247, 38}, CellColumns());
}

QStringList RouteLogFile::RowTexts(int row) const
{
    // Rows are checked against RecordCount here, so an out-of-range row gives an empty list rather
    // than the texts of an all-zero record.
    if (row < 0 || row >= RecordCount())
        return {};
    return LogColumnTable::RowTexts(row, Record(row), CellColumns());
}

QString RouteLogFile::CellText(int row, int column) const
{
    if (row < 0 || row >= RecordCount())
        return {};
    return LogColumnTable::CellText(row, Record(row), CellColumns(), column);
}

LogMapPosition RouteLogFile::MapPosition(int row) const
{
    // Unlike RowTexts, there is no range check here. A missing row gives the all-zero record, with
    // hemispheres 0, and that record goes to FromParts as it is.
    const Mp4RouteLogRecord r = Record(row);
    return LogMapPosition::FromParts(r.latitude, r.latitudeFraction, r.latitudeHemisphere, r.longitude,
        r.longitudeFraction, r.longitudeHemisphere);
}

// A name typed without an extension gets ".bin".
LogFileDialog RouteLogFile::OpenDialog() const
{
    return {{QStringLiteral("drv Files (*.drv)"), QStringLiteral("All Files (*.*)")}, QStringLiteral("bin"), QStringLiteral("tavo_000.drv")};
}

LogFileDialog RouteLogFile::ExportDialog() const
{
    return {{QStringLiteral("csv Files (*.csv)"), QStringLiteral("All Files (*.*)")}, QStringLiteral("CSV"), QStringLiteral("tavo_drv.csv")};
}
