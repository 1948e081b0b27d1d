// Fuzzes the AVI telemetry reader on whole recordings (see FuzzInput.h for the input form).

#include "FuzzInput.h"
#include "TelemetryFuzzCheck.h"

#include <stop_token>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray file = fuzz_input::AviFile(data, size);
    return FuzzTelemetryReader<CAviTelemetryReader>(
        file, [](CAviTelemetryReader& reader, QIODevice& device, const CAviTelemetryReader::Sketch& sketch) {
            reader.ReadFrom(device, std::stop_token {}, sketch, {&StillClock});
        });
}
