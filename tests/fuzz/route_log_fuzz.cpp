// Fuzzes the route-log reader with both record layouts.

#include "card/RouteLogFile.h"
#include "LogFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzLogFile<RouteLogFile, RouteLogRecord, Mp4RouteLogRecord>(data, size);
}
