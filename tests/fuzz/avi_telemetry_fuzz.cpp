// Fuzzes the AVI telemetry reader on whole recordings (see FuzzInput.h for the input form).

#include "FuzzInput.h"

#include "playback/telemetry/AviTelemetryReader.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray file = fuzz_input::AviFile(data, size);
    QBuffer device(&file);
    device.open(QIODevice::ReadOnly);
    CAviTelemetryReader reader;
    reader.ReadFrom(device);
    reader.GetSampleSpan();
    return 0;
}
