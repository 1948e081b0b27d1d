// Fuzzes the OBD-log reader with both record layouts.

#include "card/ObdLogFile.h"
#include "LogFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzLogFile<ObdLogFile, ObdLogRecord, Mp4ObdLogRecord>(data, size);
}
