// Fuzzes the AVI telemetry reader on whole recordings (see FuzzInput.h for the input form).

#include "FuzzInput.h"

#include "tests/support/TelemetryFootprint.h"

#include <QBuffer>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray file = fuzz_input::AviFile(data, size);
    QBuffer device(&file);
    device.open(QIODevice::ReadOnly);
    CAviTelemetryReader reader;
    reader.ReadFrom(device);
    reader.GetSampleSpan();
    // However the file is made, the reader keeps a small multiple of it.
    if (!telemetry_footprint::KeepsWithinBound(reader, std::size_t(file.size()) + 4096))
        std::abort();
    return 0;
}
