// Fuzzes the route-log reader with both record layouts: any bytes must read as a bounded
// number of records and list without touching memory outside the file's bytes.

#include "card/RouteLogFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (bool mp4 : {false, true}) {
        RouteLogFile log(mp4);
        log.ReadLogData(bytes);
        const int recordSize = mp4 ? Mp4RouteLogRecord::Size : RouteLogRecord::Size;
        if (log.RecordCount() < 0 || qsizetype(log.RecordCount()) * recordSize > qsizetype(size))
            __builtin_trap();
        for (int row = 0; row < log.RecordCount(); ++row) {
            if (log.RowTexts(row).size() != log.ColumnTitleIds().size())
                __builtin_trap();
            const LogMapPosition position = log.MapPosition(row);
            (void)position;
        }
        if (!log.RowTexts(log.RecordCount()).isEmpty())
            __builtin_trap();
    }
    return 0;
}
