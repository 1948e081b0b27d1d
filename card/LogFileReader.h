#pragma once
// Reads the record block of a route or OBD log: the header's count, limited to the whole
// records the file really holds, so a garbled or truncated header never makes us read past
// the end or allocate more than the file's size.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

enum class LogCountRule {
    Route, // the header's second count wins when it is set and smaller
    Obd,   // the first count only
};

struct LogRecordBlock {
    bool opened = false;   // false: the file could not be opened; nothing was read
    QByteArray records;    // count * record size bytes, straight from the file
    int count = 0;         // whole records in `records`
    quint32 headerCount = 0; // what the header announced (after the count rule)
    QString error;         // why the file could not be opened
};

class LogFileReader {
public:
    // Records to read: min(header rule, (file size - header) / record size), never negative.
    static quint32 RecordCount(quint32 headerCount, qint64 fileSize, int recordSize);

    static LogRecordBlock ReadFile(const QString& path, int recordSize, LogCountRule rule);
    // Same as ReadFile for a log already in memory (fuzzing, tests).
    static LogRecordBlock ReadData(QByteArrayView data, int recordSize, LogCountRule rule);
};
