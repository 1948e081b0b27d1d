// Fuzzes the MP4 telemetry reader: byte 0 bit 0 is extraTrakBox, the rest is the file.

#include "FuzzInput.h"
#include "TelemetryFuzzCheck.h"

#include <stop_token>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray file = fuzz_input::Payload(data, size);
    const bool extraTrakBox = fuzz_input::Flag(data, size);
    return FuzzTelemetryReader<CMp4TelemetryReader>(
        file, [extraTrakBox](CMp4TelemetryReader& reader, QIODevice& device, const CMp4TelemetryReader::Sketch& sketch) {
            reader.ReadFrom(device, extraTrakBox, std::stop_token {}, sketch, {&StillClock});
        });
}
