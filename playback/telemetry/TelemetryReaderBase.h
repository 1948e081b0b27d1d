#pragma once
// What the AVI and the MP4 telemetry readers have in common: the parsed GPS samples, the
// G-sensor samples, the text feeder that hands NMEA lines to the parser, Reset and the
// sample span used to map play positions to samples.

#include "GSensorSample.h"
#include "GpsSample.h"
#include "NmeaParser.h"

#include <cstdint>
#include <map>
#include <vector>

class QIODevice;

class CTelemetryReaderBase : public CNmeaParser {
public:
    // Back to the state before a recording: the current sample and both sample vectors are
    // cleared. Raw records are the holder's to clear (see the readers' ClearRecords).
    void Reset();

    // Feeds a block of NMEA text line by line to Parse. Lines end at NUL, CR or LF, which are
    // overwritten with NUL; a '$' inside a line starts the line anew. Every line that begins
    // with "$G" appends a copy of the current sample to m_gpsSamples, accepted or not, up to
    // as many lines as whole sentences could fill the block (see kShortestSentence); further
    // "$G" lines are noise and add nothing. Text after the last line end is not parsed. False
    // for a null text or length 0.
    bool FeedNmeaText(char* text, unsigned length);

    // Number of G-sensor samples minus one, at least 1: position * span / duration is the
    // sample at a play position.
    unsigned GetSampleSpan() const;

    std::vector<GpsSample> m_gpsSamples;
    std::vector<GSensorSample> m_gsensorSamples;

    // The shortest sentence a GPS receiver sends, a satellite list without satellites
    // ("$GPGSV,1,1,00*79"), takes 16 bytes before its line end.
    static constexpr unsigned kShortestSentence = 16;

protected:
    // The file ranges of the records kept so far. A table that lists a record again, or a
    // record that overlaps one already kept, names bytes that were read before: they are not
    // read again, so what a reader keeps stays proportional to the file.
    class ReadRanges {
    public:
        // Whether [start, start + size) overlaps no range taken before.
        bool IsFree(std::int64_t start, std::int64_t size) const;
        // Remembers a free range.
        void Take(std::int64_t start, std::int64_t size) { m_ends.emplace(start, start + size); }

    private:
        std::map<std::int64_t, std::int64_t> m_ends; // start -> end of each range taken
    };

    // Reads up to size bytes at pos of a random-access device; the count that arrived (0 when
    // pos lies beyond the end).
    static std::int64_t ReadAt(QIODevice& device, std::int64_t pos, void* buffer, std::int64_t size);

    // ReadAt for tables walked front to back (the AVI index, the MP4 chunk offsets): serves
    // small reads from one block read ahead, instead of a seek and a read per entry.
    class TableReader {
    public:
        explicit TableReader(QIODevice& device) : m_device(device) {}
        std::int64_t ReadAt(std::int64_t pos, void* buffer, std::int64_t size);

    private:
        QIODevice& m_device;
        std::vector<char> m_block;
        std::int64_t m_blockStart = 0;
    };

    // Raw readings are in 1/256 g.
    void AppendGSensorSample(std::int32_t x, std::int32_t y, std::int32_t z);
};
