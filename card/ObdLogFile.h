#pragma once
// The OBD log "\obd\tavo_000.obd": 68-byte ObdLogRecord on the older recorders, 72-byte
// Mp4ObdLogRecord on the newer. Its header's second count is not used.

#include "card/LogFile.h"
#include "card/ObdLogRecord.h"

#include <span>

template <class Record>
struct LogColumnCell;

class ObdLogFile : public LogFile {
public:
    // mp4Layout: the newer recorders' 72-byte records (two more columns).
    explicit ObdLogFile(bool mp4Layout);

    bool IsMp4Layout() const { return m_mp4; }
    // Record `row` (0-based); the two extra values stay 0 in the 68-byte layout. A row that
    // does not exist reads as an empty record.
    Mp4ObdLogRecord Record(int row) const;

    QList<LogColumn> Columns() const override;
    QStringList RowTexts(int row) const override;
    QString CellText(int row, int column) const override;
    LogMapPosition MapPosition(int row) const override;
    LogFileDialog OpenDialog() const override;
    LogFileDialog ExportDialog() const override;

    // 1 "P", 2 "R", 3 "N", 4 "D", above 4 the number, 0 or negative "-".
    static QString GearPositionText(int value);
    // "%d" of RPM; -2 "EV" (electric drive), other negative "-".
    static QString RpmText(int value);

private:
    // The columns after "No." that this layout lists.
    std::span<const LogColumnCell<Mp4ObdLogRecord>> CellColumns() const;

    bool m_mp4;
};
