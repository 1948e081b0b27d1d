#pragma once
// The driving-route log "\DrvInfo\tavo_000.drv" (or the older name "vesko_000.drv"):
// 40-byte RouteLogRecord on the older recorders, 44-byte Mp4RouteLogRecord on the newer.

#include "card/LogFile.h"
#include "card/RouteLogRecord.h"

#include <span>

template <class Record>
struct LogColumnCell;

class RouteLogFile : public LogFile {
public:
    // mp4Layout: the newer recorders' 44-byte records (two more columns).
    explicit RouteLogFile(bool mp4Layout);

    bool IsMp4Layout() const { return m_mp4; }
    // Record `row` (0-based); the two extra values stay 0 in the 40-byte layout. A row that
    // does not exist reads as an empty record.
    Mp4RouteLogRecord Record(int row) const;

    QList<LogColumn> Columns() const override;
    QStringList RowTexts(int row) const override;
    QString CellText(int row, int column) const override;
    LogMapPosition MapPosition(int row) const override;
    LogFileDialog OpenDialog() const override;
    LogFileDialog ExportDialog() const override;

    // "A" for status 1, "F" for 2, "V" for any other.
    static QString StatusText(int status);

private:
    // The columns after "No." that this layout lists.
    std::span<const LogColumnCell<Mp4RouteLogRecord>> CellColumns() const;

    bool m_mp4;
};
