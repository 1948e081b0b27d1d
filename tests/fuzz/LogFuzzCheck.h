#pragma once
// Shared check of the two log fuzzers: any bytes, read in both record layouts, must give a
// bounded number of records that list without touching memory outside the file's bytes.

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>

template <typename LogFile, typename AviRecord, typename Mp4Record>
int FuzzLogFile(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (bool mp4 : {false, true}) {
        LogFile log(mp4);
        log.ReadLogData(bytes);
        const int recordSize = mp4 ? Mp4Record::Size : AviRecord::Size;
        if (log.RecordCount() < 0 || qsizetype(log.RecordCount()) * recordSize > qsizetype(size))
            __builtin_trap();
        for (int row = 0; row < log.RecordCount(); ++row) {
            if (log.RowTexts(row).size() != log.ColumnTitleIds().size())
                __builtin_trap();
            const auto position = log.MapPosition(row);
            (void)position;
        }
        if (!log.RowTexts(log.RecordCount()).isEmpty())
            __builtin_trap();
    }
    return 0;
}
