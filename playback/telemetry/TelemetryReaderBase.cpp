#include "TelemetryReaderBase.h"

#include "platform/CardFile.h"
#include "platform/CardSpeed.h"
#include "platform/CardState.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <stop_token>
#include <string>

void CTelemetryReaderBase::Reset()
{
    m_currentSample.Reset();
    m_gpsSamples.clear();
    m_gsensorSamples.clear();
}

bool CTelemetryReaderBase::FeedNmeaText(char* text, unsigned length)
{
    if (text == nullptr || length == 0)
        return false;
    const unsigned maxLines = std::max(1u, length / kShortestSentence);
    unsigned lines = 0;
    char* lineStart = text;
    for (unsigned i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '\0' || c == '\r' || c == '\n') {
            text[i] = '\0';
            // lineStart[1] is at most text[i], so the test never reads past the line.
            if (lineStart[0] == '$' && lineStart[1] == 'G' && lines < maxLines) {
                ++lines;
                Parse(std::string(lineStart, text + i));
                m_gpsSamples.push_back(m_currentSample);
            }
            lineStart = text + i + 1;
        } else if (c == '$') {
            lineStart = text + i;
        }
    }
    return true;
}

unsigned CTelemetryReaderBase::GetSampleSpan() const
{
    const std::size_t n = m_gsensorSamples.size();
    return n > 1 ? unsigned(n - 1) : 1u;
}

void CTelemetryReaderBase::AppendGSensorSample(std::int32_t x, std::int32_t y, std::int32_t z)
{
    m_gsensorSamples.emplace_back(float(x) / 256.0f, float(y) / 256.0f, float(z) / 256.0f);
}

bool CTelemetryReaderBase::ReadRanges::IsFree(std::int64_t start, std::int64_t size) const
{
    // The taken ranges do not overlap each other: only the first one starting at or after
    // start and the last one before it can reach into the new one.
    const auto after = m_ends.lower_bound(start);
    if (after != m_ends.end() && after->first < start + size)
        return false;
    return after == m_ends.begin() || std::prev(after)->second <= start;
}

std::int64_t CTelemetryReaderBase::DeviceRequests::ReadAt(std::int64_t pos, void* buffer, std::int64_t size)
{
    if (pos < 0)
        return 0;
    auto* out = static_cast<char*>(buffer);
    std::int64_t done = 0;
    while (done < size && !Stopped()) {
        const auto asked = m_timing.clock();
        const std::int64_t n = m_request(pos + done, out + done, std::min(size - done, kLargestRequest));
        if (n <= 0)
            break;
        const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(m_timing.clock() - asked);
        m_recentAnswers[m_answers++ % m_recentAnswers.size()] = {elapsed.count(), n};
        done += n;
    }
    return done;
}

std::int64_t CTelemetryReaderBase::DeviceRequests::BytesPerSecond() const
{
    const std::int64_t measured = m_timing.bytesPerSecond();
    return measured > 0 ? std::min(measured, kCardBytesPerSecond) : kCardBytesPerSecond;
}

std::int64_t CTelemetryReaderBase::DeviceRequests::BytesWorthARequest() const
{
    const std::int64_t bytesPerSecond = BytesPerSecond();
    // An answer slower than this makes the largest request worth it already; a card that hung
    // for minutes and then answered must not overflow the product below.
    const std::int64_t answerWorthTheLargestNs = kLargestRequest * 1'000'000'000 / bytesPerSecond;
    std::int64_t answerNs = kCardAnswerMicroseconds * 1'000;
    if (m_answers > 0) {
        // The middle answer: one that waited behind the players' requests, or one the page
        // cache gave at once, does not swing it.
        std::array<std::int64_t, 5> recent {};
        const std::size_t n = std::min(m_answers, recent.size());
        for (std::size_t i = 0; i < n; ++i)
            recent[i] = std::max<std::int64_t>(
                0, m_recentAnswers[i].elapsedNs - m_recentAnswers[i].bytes * 1'000'000'000 / bytesPerSecond);
        std::nth_element(recent.begin(), recent.begin() + n / 2, recent.begin() + n);
        answerNs = std::clamp(recent[n / 2], answerNs, answerWorthTheLargestNs);
    }
    return std::min(kLargestRequest, answerNs * bytesPerSecond / 1'000'000'000);
}

HRESULT CTelemetryReaderBase::ReadCardFile(const QString& path, std::stop_token stop, const RecordingWalk& walk)
{
    if (stop.stop_requested())
        return E_ABORT;
    // Behind a request the card holds from a read let go, this one waits its turn on this
    // thread rather than starting a worker of its own on a card that stopped.
    CCardFile file {CCardFile::Turn::BehindAbandoned};
    // Made after the file, so gone before it: a stop never reaches a file that is gone.
    const std::stop_callback abandon(stop, [&file] { file.Abandon(); });
    std::uint64_t size = 0;
    if (!file.Open(QFile::encodeName(path).toStdString(), &size)) {
        if (stop.stop_requested())
            return E_ABORT;
        return file.LastAnswer() == CardAnswer::NotAnswering ? HRESULT_DEVICE_NOT_READY : E_FAIL;
    }
    // A request the card does not answer leaves a gap in what the walk finds: not the
    // recording's telemetry, whatever the walk makes of it.
    bool unanswered = false;
    const auto request = [&file, &unanswered](std::int64_t pos, char* buffer, std::int64_t length) -> std::int64_t {
        const ssize_t got = file.Read(std::uint64_t(pos), reinterpret_cast<unsigned char*>(buffer), std::size_t(length));
        unanswered = unanswered || (got < 0 && file.LastAnswer() == CardAnswer::NotAnswering);
        return got;
    };
    // The players' reads of this card tell how fast it brings its bytes.
    StorageTiming timing;
    timing.bytesPerSecond = [card = CCardState::CardOf(QFile::encodeName(path).toStdString())] {
        return CCardSpeed::BytesPerSecond(card);
    };
    DeviceRequests requests(request, std::int64_t(size), std::move(stop), std::move(timing));
    const HRESULT result = walk(requests);
    if (requests.Stopped())
        return E_ABORT;
    return unanswered ? HRESULT_DEVICE_NOT_READY : result;
}

HRESULT CTelemetryReaderBase::ReadDevice(QIODevice& device, std::stop_token stop, const StorageTiming& timing,
                                         const RecordingWalk& walk)
{
    const auto request = [&device](std::int64_t pos, char* buffer, std::int64_t length) -> std::int64_t {
        return device.seek(pos) ? device.read(buffer, length) : -1;
    };
    DeviceRequests requests(request, device.size(), std::move(stop), timing);
    const HRESULT result = walk(requests);
    return requests.Stopped() ? E_ABORT : result;
}

std::int64_t CTelemetryReaderBase::TableReader::ReadAt(std::int64_t pos, void* buffer, std::int64_t size)
{
    const auto blockEnd = [this] { return m_blockStart + std::int64_t(m_block.size()); };
    if (pos < m_blockStart || pos + size > blockEnd()) {
        // Refill from pos; a block that ends short marks the end of the device.
        m_block.resize(std::size_t(std::max(size, std::min(m_blockSize, m_end - pos))));
        const std::int64_t got = m_requests.ReadAt(pos, m_block.data(), std::int64_t(m_block.size()));
        m_block.resize(std::size_t(got));
        m_blockStart = pos;
    }
    const std::int64_t available = std::clamp<std::int64_t>(blockEnd() - pos, 0, size);
    std::memcpy(buffer, m_block.data() + (pos - m_blockStart), std::size_t(available));
    return available;
}

void CTelemetryReaderBase::RecordReader::Want(std::int64_t pos, std::int64_t size)
{
    if (pos >= 0 && size > 0)
        m_wanted.emplace_back(pos, pos + size);
}

void CTelemetryReaderBase::RecordReader::Fetch()
{
    // The wanted bytes as pieces, each record whole in one; nothing lies beyond the device's end.
    const std::int64_t deviceEnd = m_requests.DeviceSize();
    std::sort(m_wanted.begin(), m_wanted.end());
    Batch& batch = m_batches.emplace_back();
    for (const auto& [from, to] : m_wanted) {
        const std::int64_t end = std::min(to, deviceEnd);
        if (from >= end)
            continue;
        if (!batch.empty() && from <= batch.back().end)
            batch.back().end = std::max(batch.back().end, end);
        else
            batch.push_back({from, end, {}});
    }
    m_wanted.clear();
    m_wanted.shrink_to_fit();
    // Pieces close together share a request, as long as the video read through them stays
    // within what a read may spend on it. What a request is worth is asked anew for every
    // piece, as the card's answers come in.
    std::size_t first = 0;
    for (std::size_t i = 1; i <= batch.size(); ++i) {
        if (i < batch.size()) {
            const std::int64_t gap = batch[i].start - batch[i - 1].end;
            const std::int64_t gapNs = gap * 1'000'000'000 / m_requests.BytesPerSecond();
            if (gap < m_requests.BytesWorthARequest() && gapNs <= m_readThroughLeftNs
                && batch[i].end - batch[first].start <= DeviceRequests::kLargestRequest) {
                m_readThroughLeftNs -= gapNs;
                continue;
            }
        }
        ReadPieces(batch, first, i);
        first = i;
    }
}

void CTelemetryReaderBase::RecordReader::ReadPieces(Batch& batch, std::size_t first, std::size_t last)
{
    if (first >= last)
        return;
    if (last - first == 1) {
        Piece& piece = batch[first];
        piece.bytes.resize(std::size_t(piece.end - piece.start));
        piece.bytes.resize(std::size_t(m_requests.ReadAt(piece.start, piece.bytes.data(), piece.end - piece.start)));
        return;
    }
    const std::int64_t start = batch[first].start;
    std::vector<char> block(std::size_t(batch[last - 1].end - start));
    const std::int64_t arrived = start + m_requests.ReadAt(start, block.data(), std::int64_t(block.size()));
    for (std::size_t i = first; i < last; ++i) {
        Piece& piece = batch[i];
        const std::int64_t end = std::clamp(arrived, piece.start, piece.end);
        piece.bytes.assign(block.begin() + (piece.start - start), block.begin() + (end - start));
    }
}

std::int64_t CTelemetryReaderBase::RecordReader::ReadAt(std::int64_t pos, void* buffer, std::int64_t size) const
{
    // A record wanted again in a later Fetch may have arrived whole only once: the batch that
    // gives the most bytes holds it.
    const Piece* holder = nullptr;
    std::int64_t available = 0;
    for (const Batch& batch : m_batches) {
        // The piece starting last at or before pos holds the record, if any does.
        const auto after = std::upper_bound(batch.begin(), batch.end(), pos,
                                            [](std::int64_t p, const Piece& piece) { return p < piece.start; });
        if (after == batch.begin())
            continue;
        const Piece& piece = *std::prev(after);
        const std::int64_t held = std::clamp<std::int64_t>(piece.start + std::int64_t(piece.bytes.size()) - pos, 0, size);
        if (held > available) {
            holder = &piece;
            available = held;
        }
    }
    if (holder != nullptr)
        std::memcpy(buffer, holder->bytes.data() + (pos - holder->start), std::size_t(available));
    return available;
}

void CTelemetryReaderBase::ReadRecordsInSteps(DeviceRequests& requests, const std::vector<ListedRecord>& listed,
                                              const BuildFrom* sketch, const BuildFrom& whole)
{
    const std::vector<int> stepOf = sketch ? StepOfEachRecord(listed) : std::vector<int>(listed.size(), 0);
    const int steps = stepOf.empty() ? 1 : *std::max_element(stepOf.begin(), stepOf.end()) + 1;
    RecordReader records(requests);
    std::vector<bool> taken(listed.size(), false);
    for (int step = 0; step < steps; ++step) {
        for (std::size_t i = 0; i < listed.size(); ++i) {
            if (stepOf[i] == step) {
                records.Want(listed[i].start, listed[i].size);
                taken[i] = true;
            }
        }
        records.Fetch();
        if (requests.Stopped())
            return;
        (step + 1 < steps ? *sketch : whole)(taken, records);
    }
}

std::vector<int> CTelemetryReaderBase::StepOfEachRecord(const std::vector<ListedRecord>& listed)
{
    constexpr int kLastStep = 2;
    std::vector<int> stepOf(listed.size(), kLastStep);
    // The GPS records are the sketch's backbone where there are any: the readout and the map
    // need fixes, and each brings the G-sensor reading beside it along in the same request.
    std::vector<std::size_t> spread;
    const bool gpsApart = std::any_of(listed.begin(), listed.end(), [](const ListedRecord& r) { return r.gps; });
    for (std::size_t i = 0; i < listed.size(); ++i)
        if (listed[i].gps == gpsApart)
            spread.push_back(i);
    const auto strideFor = [&](std::size_t records) { return std::max<std::size_t>(1, (spread.size() + records - 1) / records); };
    const std::size_t strides[] = {strideFor(kFirstSketchRecords), strideFor(kSecondSketchRecords)};
    const auto distance = [&](std::size_t a, std::size_t b) {
        return std::abs(listed[a].start - listed[b].start);
    };
    for (std::size_t n = 0; n < spread.size(); ++n) {
        for (int step = 0; step < kLastStep; ++step) {
            if (n % strides[step] != 0)
                continue;
            const std::size_t i = spread[n];
            stepOf[i] = step;
            if (gpsApart) {
                // The G-sensor record nearest in the file, of the two beside it in the listing.
                std::optional<std::size_t> nearest;
                for (const std::size_t j : {i - 1, i + 1})
                    if (j < listed.size() && !listed[j].gps && (!nearest || distance(i, j) < distance(i, *nearest)))
                        nearest = j;
                if (nearest)
                    stepOf[*nearest] = std::min(stepOf[*nearest], step);
            }
            break;
        }
    }
    // Steps that take nothing are left out: a recording of few records is read in one.
    std::vector<int> used;
    for (const int step : stepOf)
        if (std::find(used.begin(), used.end(), step) == used.end())
            used.push_back(step);
    std::sort(used.begin(), used.end());
    for (int& step : stepOf)
        step = int(std::find(used.begin(), used.end(), step) - used.begin());
    return stepOf;
}
