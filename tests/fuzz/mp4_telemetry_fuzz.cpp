// Fuzzes the MP4 telemetry reader: byte 0 bit 0 is extraTrakBox, the rest is the file.

#include "FuzzInput.h"

#include "playback/telemetry/Mp4TelemetryReader.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray file = fuzz_input::Payload(data, size);
    QBuffer device(&file);
    device.open(QIODevice::ReadOnly);
    CMp4TelemetryReader reader;
    reader.ReadFrom(device, fuzz_input::Flag(data, size));
    reader.GetSampleSpan();
    return 0;
}
