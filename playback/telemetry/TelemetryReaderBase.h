#pragma once
// What the AVI and the MP4 telemetry readers have in common: the parsed GPS samples, the
// G-sensor samples, the text feeder that hands NMEA lines to the parser, Reset and the
// sample span used to map play positions to samples.

#include "GSensorSample.h"
#include "GpsSample.h"
#include "NmeaParser.h"

#include "platform/Win32Types.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <stop_token>
#include <vector>

class QIODevice;
class QString;

// How a telemetry read times the storage: the clock of its answers (the steady clock, or, over
// a device in memory, a clock that stands for a card's answer times), and the storage's
// transfer rate as larger reads than the walk's own measured it (bytes a second; 0 while
// unknown; see CCardSpeed).
struct TelemetryStorageTiming {
    std::function<std::chrono::steady_clock::time_point()> clock = &std::chrono::steady_clock::now;
    std::function<std::int64_t()> bytesPerSecond = [] { return std::int64_t(0); };
};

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

    // The most video a read of one recording reads through between records, on the card we
    // plan for (DeviceRequests): it spares the card's answers where they are slow, but a
    // recording's telemetry never costs the card more than the time of these bytes (80 ms)
    // beyond its records. A card measured slower reads that much less in that time.
    static constexpr std::int64_t kLargestReadThrough = 2'000'000;

    // The shortest sentence a GPS receiver sends, a satellite list without satellites
    // ("$GPGSV,1,1,00*79"), takes 16 bytes before its line end.
    static constexpr unsigned kShortestSentence = 16;

    // How a read times the storage (the readers' ReadFrom take it).
    using StorageTiming = TelemetryStorageTiming;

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

    // The read requests of one read. A card takes its time over every request and may stop
    // answering, and a read may no longer be wanted (another recording was opened): each
    // request first asks `stop`, and once a stop is requested no request is made and reads
    // give 0 bytes. No request reads more than kLargestRequest bytes, so a stopped read ends
    // within one request of the stop (at once when the storage abandons the request it holds,
    // as a card file does; see ReadCardFile).
    //
    // Each request is timed, so that the walk knows what a request costs on this device now:
    // the middle one of the last few answers, less the time their bytes take at the card's
    // transfer rate. Recent answers, not the quickest: the header and index the player has
    // just read come from memory and say nothing of the card. The transfer rate is the card
    // speed we plan for, or the storage's measured rate where that is slower: on a card that
    // brings its bytes slowly, and whose answers seem slow only because the players' reads go
    // before, reading through costs the players far more than a request does.
    class DeviceRequests {
    public:
        // 1 MiB takes a 25 MB/s card some 40 ms: a stop is heard that soon, and a request this
        // size costs little more than its bytes.
        static constexpr std::int64_t kLargestRequest = 1024 * 1024;
        // The card we plan for reads some 25 MB/s and answers a request in about 1 ms (an SD
        // card of the common speed classes in a USB reader). A record walk sees too few large
        // requests to tell the transfer rate from the answer time: the rate comes from the
        // storage's timing, if at all.
        static constexpr std::int64_t kCardBytesPerSecond = 25'000'000;
        static constexpr std::int64_t kCardAnswerMicroseconds = 1'000;

        // One request to the storage: up to size bytes at pos into buffer; the count that
        // arrived (0 at the end), below 0 after an error or when the request was abandoned.
        using Request = std::function<std::int64_t(std::int64_t pos, char* buffer, std::int64_t size)>;
        DeviceRequests(Request request, std::int64_t deviceSize, std::stop_token stop, StorageTiming timing = {})
            : m_request(std::move(request)), m_deviceSize(deviceSize), m_stop(std::move(stop)), m_timing(std::move(timing))
        {
        }
        // Reads up to size bytes at pos; the count that arrived (0 when pos lies beyond the
        // end, short when the read was stopped on the way).
        std::int64_t ReadAt(std::int64_t pos, void* buffer, std::int64_t size);
        std::int64_t DeviceSize() const { return m_deviceSize; }
        bool Stopped() const { return m_stop.stop_requested(); }

        // Bytes that take the card as long to read as one answer: reading through a shorter gap
        // costs less than a request of its own. The planned card's (25,000 bytes) unless the
        // recent answers were slower or the transfer is, up to kLargestRequest, however long a
        // card that hung for minutes took over its answer.
        std::int64_t BytesWorthARequest() const;
        // The transfer rate the walk plans with: the planned card's, or the storage's measured
        // rate where that is slower.
        std::int64_t BytesPerSecond() const;

    private:
        struct Answer {
            std::int64_t elapsedNs = 0;
            std::int64_t bytes = 0;
        };

        Request m_request;
        std::int64_t m_deviceSize;
        std::stop_token m_stop;
        StorageTiming m_timing;
        std::array<Answer, 5> m_recentAnswers {};
        std::size_t m_answers = 0; // timed so far; the last ones are in m_recentAnswers
    };

    // A family's walk over a recording: S_OK, or E_FAIL when it is not the family's recording.
    using RecordingWalk = std::function<HRESULT(DeviceRequests& requests)>;
    // Walks the recording at path on the card. The file is opened and read through a card file
    // (CCardFile), whose calls a stop abandons: a card that holds its answer back keeps neither
    // the read nor the thread it runs on, which is free for the next read at once. E_FAIL when
    // path names no file that can be read; E_ABORT when the stop came before the walk was done;
    // HRESULT_DEVICE_NOT_READY when the card did not answer the opening or a request (what the
    // walk found is then not the recording's whole telemetry).
    static HRESULT ReadCardFile(const QString& path, std::stop_token stop, const RecordingWalk& walk);
    // The same over an open, seekable device, timed by `timing`.
    static HRESULT ReadDevice(QIODevice& device, std::stop_token stop, const StorageTiming& timing, const RecordingWalk& walk);

    // ReadAt for tables and headers walked front to back (the AVI index, the MP4 boxes and
    // chunk offsets): serves small reads from one block read ahead, instead of a request per
    // entry. A block runs from the first byte not held up to blockSize bytes, but not past
    // `end` (the end of the table), so a table no larger than blockSize is read in one go.
    // A read that reaches past `end` still gets its bytes: `end` only limits reading ahead.
    class TableReader {
    public:
        static constexpr std::int64_t kLargestBlock = 4 * 1024 * 1024;

        TableReader(DeviceRequests& requests, std::int64_t end, std::int64_t blockSize = kLargestBlock)
            : m_requests(requests), m_end(end), m_blockSize(blockSize)
        {
        }
        std::int64_t ReadAt(std::int64_t pos, void* buffer, std::int64_t size);

    private:
        DeviceRequests& m_requests;
        std::int64_t m_end;
        std::int64_t m_blockSize;
        std::vector<char> m_block;
        std::int64_t m_blockStart = 0;
    };

    // Small records spread over a file: the walk names the records it wants, Fetch reads them
    // in file order, records close to each other together in one request, and ReadAt hands
    // them out in any order. Fetch may be called again for more records: each call reads only
    // those wanted since the last. Only the wanted bytes are kept, so what is kept never
    // exceeds the records' own size.
    class RecordReader {
    public:
        // Reading through a gap costs its bytes at the card's speed; skipping it costs a request
        // of its own, that is the card's answer time. Records less than BytesWorthARequest
        // apart are read together, records further apart each in a request of their own: on a
        // card that answers slowly the walk reads through the video between records rather
        // than wait for hundreds of answers, up to the card's time of kLargestReadThrough bytes
        // at the planned speed in all. A request joining records reads at most kLargestRequest
        // bytes.
        explicit RecordReader(DeviceRequests& requests) : m_requests(requests) {}
        void Want(std::int64_t pos, std::int64_t size);
        void Fetch();
        // The bytes of a wanted record as a read at pos would give them: the count that
        // arrived (short at the end of the file, 0 beyond it or when the read was stopped).
        std::int64_t ReadAt(std::int64_t pos, void* buffer, std::int64_t size) const;

    private:
        // Wanted bytes that follow each other without a gap.
        struct Piece {
            std::int64_t start = 0;
            std::int64_t end = 0;
            std::vector<char> bytes; // as many as arrived
        };
        // The pieces of one Fetch, in file order and apart from each other.
        using Batch = std::vector<Piece>;
        void ReadPieces(Batch& batch, std::size_t first, std::size_t last);

        DeviceRequests& m_requests;
        std::vector<std::pair<std::int64_t, std::int64_t>> m_wanted; // start, end
        std::vector<Batch> m_batches;
        // The card's time still to be spent reading through, at the rate each gap is read at.
        std::int64_t m_readThroughLeftNs = kLargestReadThrough * 1'000'000'000 / DeviceRequests::kCardBytesPerSecond;
    };

    // A record that an index or a chunk table lists: where its bytes lie, and whether it is a
    // GPS record of its own (the older family writes the fixes apart from the G-sensor
    // readings; the newer family's records carry both).
    struct ListedRecord {
        std::int64_t start = 0;
        std::int64_t size = 0;
        bool gps = false;
    };
    // Builds a reader's vectors from the listed records that are taken, in the listing's order,
    // their bytes coming from `records`.
    using BuildFrom =
        std::function<void(const std::vector<bool>& taken, const RecordReader& records)>;

    // Reads the listed records and builds from them. Without `sketch`, all records are read
    // and `whole` builds once. With it, the records come in steps, each a fuller sketch of the
    // recording: a few records spread evenly over it, then more, then all. `sketch` builds
    // after every step but the last, `whole` after the last. A card that answers slowly thus
    // shows the shape of a recording's telemetry after a few dozen requests, not after
    // hundreds. A stopped read builds nothing more.
    static void ReadRecordsInSteps(DeviceRequests& requests, const std::vector<ListedRecord>& listed,
                                   const BuildFrom* sketch, const BuildFrom& whole);
    // The same for a family's reader: `into` builds the whole, and each sketch is built in a
    // fresh reader of the family and handed to `sketch`, if there is one.
    template <class Family>
    static void ReadRecordsInSteps(DeviceRequests& requests, const std::vector<ListedRecord>& listed, Family& into,
                                   const std::function<void(Family&&)>& sketch)
    {
        const BuildFrom whole = [&](const std::vector<bool>& taken, const RecordReader& records) {
            into.Build(listed, taken, records);
        };
        const BuildFrom sketchBuild = [&](const std::vector<bool>& taken, const RecordReader& records) {
            Family sketched;
            sketched.Build(listed, taken, records);
            sketch(std::move(sketched));
        };
        ReadRecordsInSteps(requests, listed, sketch ? &sketchBuild : nullptr, whole);
    }
    // The step (from 0) in which each listed record is read; see ReadRecordsInSteps. The steps
    // pick records at even distances among the GPS records (or among all, where no record is a
    // GPS record of its own) and, with each GPS record, the G-sensor record that lies nearest
    // to it, so that the two share a request.
    static std::vector<int> StepOfEachRecord(const std::vector<ListedRecord>& listed);
    // Records spread over the first sketch and over the second, at most.
    static constexpr std::size_t kFirstSketchRecords = 16;
    static constexpr std::size_t kSecondSketchRecords = 128;

    // Raw readings are in 1/256 g.
    void AppendGSensorSample(std::int32_t x, std::int32_t y, std::int32_t z);
};
