// Fuzzes the MP4 telemetry reader: byte 0 bit 0 is extraTrakBox, the rest is the file.

#include "FuzzInput.h"

#include "tests/support/TelemetryFootprint.h"

#include <QBuffer>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray file = fuzz_input::Payload(data, size);
    QBuffer device(&file);
    device.open(QIODevice::ReadOnly);
    CMp4TelemetryReader reader;
    reader.ReadFrom(device, fuzz_input::Flag(data, size));
    reader.GetSampleSpan();
    // However the file is made, the reader keeps a small multiple of it.
    if (!telemetry_footprint::KeepsWithinBound(reader, std::size_t(file.size()) + 4096))
        std::abort();
    return 0;
}
