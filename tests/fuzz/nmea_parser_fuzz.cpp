// Fuzzes the NMEA text feeder and parser: the input is a block of recorder text, fed as the
// readers feed a record's text, and also parsed whole as one sentence.

#include "playback/telemetry/AviTelemetryReader.h"
#include "playback/telemetry/SplitString.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An exactly sized heap copy, so that the sanitizer sees any step past the text.
    auto text = std::make_unique<char[]>(size);
    std::memcpy(text.get(), data, size);
    CAviTelemetryReader reader;
    reader.FeedNmeaText(text.get(), unsigned(size));

    const std::string sentence(reinterpret_cast<const char*>(data), size);
    reader.Parse(sentence);
    SplitString(sentence, ",*");
    return 0;
}
