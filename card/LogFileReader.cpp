/*
 * Turns a log file or byte buffer into a LogRecordBlock: the header count by the chosen rule, cut
 * down to the whole records the data really has, together with those records' bytes. ReadFile
 * reads through QFile and ReadData slices an in-memory view; both take their limit from
 * RecordCount.
 */
#include "card/LogFileReader.h"

#include "card/LogFileHeader.h"

#include <QFile>
#include <algorithm>

namespace {

quint32 HeaderCount(const QByteArray& headerBytes, LogCountRule rule)
{
    // A header shorter than 12 bytes announces nothing, so the count is 0 and no records are read.
    if (headerBytes.size() < LogFileHeader::Size)
        return 0;
    const LogFileHeader header = LogFileHeader::Parse(reinterpret_cast<const uchar*>(headerBytes.constData()));
    return rule == LogCountRule::Route ? header.RouteRecordCount() : header.ObdRecordCount();
}

} // namespace

quint32 LogFileReader::RecordCount(quint32 headerCount, qint64 fileSize, int recordSize)
{
    // A 300-byte file of 72-byte records holds (300 - 12) / 72 = 4 whole records, so a header
    // count of 10 yields 4 and a header count of 2 yields 2.
    if (recordSize <= 0 || fileSize <= LogFileHeader::Size)
        return 0;
    const qint64 whole = (fileSize - LogFileHeader::Size) / recordSize;
    return static_cast<quint32>(std::min<qint64>(headerCount, whole));
}

LogRecordBlock LogFileReader::ReadFile(const QString& path, int recordSize, LogCountRule rule)
{
    LogRecordBlock block;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        block.error = file.errorString();
        return block;
    }
    // Set before anything is read, so an empty or header-only file still counts as opened, with
    // zero records.
    block.opened = true;
    block.headerCount = HeaderCount(file.read(LogFileHeader::Size), rule);
    const quint32 count = RecordCount(block.headerCount, file.size(), recordSize);
    // The file may shrink while we read; keep only the whole records that arrived.
    block.records = file.read(qint64(count) * recordSize);
    // Integer division drops a trailing partial record. For example, 150 bytes of 72-byte records
    // keeps 2 records and 144 bytes.
    block.count = static_cast<int>(block.records.size() / recordSize);
    block.records.truncate(qsizetype(block.count) * recordSize);
    return block;
}

LogRecordBlock LogFileReader::ReadData(QByteArrayView data, int recordSize, LogCountRule rule)
{
    LogRecordBlock block;
    block.opened = true;
    // Clamping with first keeps a view shorter than the header from being read past its end.
    block.headerCount = HeaderCount(data.first(std::min<qsizetype>(data.size(), LogFileHeader::Size)).toByteArray(), rule);
    const quint32 count = RecordCount(block.headerCount, data.size(), recordSize);
    block.count = static_cast<int>(count);
    // RecordCount has already bounded count by data.size(), so the slice stays within the view.
    if (count > 0)
        block.records = data.sliced(LogFileHeader::Size, qsizetype(count) * recordSize).toByteArray();
    return block;
}
