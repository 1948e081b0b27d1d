#include "TelemetryReaderBase.h"

#include <QIODevice>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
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
    if (pos < 0 || Stopped() || !m_device.seek(pos))
        return 0;
    auto* out = static_cast<char*>(buffer);
    std::int64_t done = 0;
    while (done < size && !Stopped()) {
        const auto asked = std::chrono::steady_clock::now();
        const qint64 n = m_device.read(out + done, std::min(size - done, kLargestRequest));
        if (n <= 0)
            break;
        NoteAnswer(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - asked).count(), n);
        done += n;
    }
    return done;
}

std::int64_t CTelemetryReaderBase::DeviceRequests::DeviceSize() const
{
    return m_device.size();
}

void CTelemetryReaderBase::DeviceRequests::NoteAnswer(std::int64_t elapsedNs, std::int64_t bytes)
{
    m_recentAnswersNs[m_answers++ % m_recentAnswersNs.size()] =
        std::max<std::int64_t>(0, elapsedNs - bytes * 1'000'000'000 / kCardBytesPerSecond);
}

std::int64_t CTelemetryReaderBase::DeviceRequests::BytesWorthARequest() const
{
    std::int64_t answerNs = kCardAnswerMicroseconds * 1'000;
    if (m_answers > 0) {
        // The middle answer: one that waited behind the players' requests, or one the page
        // cache gave at once, does not swing it.
        std::array<std::int64_t, 5> recent = m_recentAnswersNs;
        const std::size_t n = std::min(m_answers, recent.size());
        std::nth_element(recent.begin(), recent.begin() + n / 2, recent.begin() + n);
        answerNs = std::max(answerNs, recent[n / 2]);
    }
    return std::min(kLargestRequest, answerNs * kCardBytesPerSecond / 1'000'000'000);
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
    for (const auto& [from, to] : m_wanted) {
        const std::int64_t end = std::min(to, deviceEnd);
        if (from >= end)
            continue;
        if (!m_pieces.empty() && from <= m_pieces.back().end)
            m_pieces.back().end = std::max(m_pieces.back().end, end);
        else
            m_pieces.push_back({from, end, {}});
    }
    m_wanted.clear();
    m_wanted.shrink_to_fit();
    // Pieces close together share a request.
    // What a request is worth is asked anew for every piece, as the card's answers come in.
    std::size_t first = 0;
    for (std::size_t i = 1; i <= m_pieces.size(); ++i) {
        if (i < m_pieces.size() && m_pieces[i].start - m_pieces[i - 1].end < m_requests.BytesWorthARequest()
            && m_pieces[i].end - m_pieces[first].start <= DeviceRequests::kLargestRequest)
            continue;
        ReadPieces(first, i);
        first = i;
    }
}

void CTelemetryReaderBase::RecordReader::ReadPieces(std::size_t first, std::size_t last)
{
    if (first >= last)
        return;
    if (last - first == 1) {
        Piece& piece = m_pieces[first];
        piece.bytes.resize(std::size_t(piece.end - piece.start));
        piece.bytes.resize(std::size_t(m_requests.ReadAt(piece.start, piece.bytes.data(), piece.end - piece.start)));
        return;
    }
    const std::int64_t start = m_pieces[first].start;
    std::vector<char> block(std::size_t(m_pieces[last - 1].end - start));
    const std::int64_t arrived = start + m_requests.ReadAt(start, block.data(), std::int64_t(block.size()));
    for (std::size_t i = first; i < last; ++i) {
        Piece& piece = m_pieces[i];
        const std::int64_t end = std::clamp(arrived, piece.start, piece.end);
        piece.bytes.assign(block.begin() + (piece.start - start), block.begin() + (end - start));
    }
}

std::int64_t CTelemetryReaderBase::RecordReader::ReadAt(std::int64_t pos, void* buffer, std::int64_t size) const
{
    // The piece starting last at or before pos holds the record, if any does.
    const auto after = std::upper_bound(m_pieces.begin(), m_pieces.end(), pos,
                                        [](std::int64_t p, const Piece& piece) { return p < piece.start; });
    if (after == m_pieces.begin())
        return 0;
    const Piece& piece = *std::prev(after);
    const std::int64_t available = std::clamp<std::int64_t>(piece.start + std::int64_t(piece.bytes.size()) - pos, 0, size);
    if (available > 0)
        std::memcpy(buffer, piece.bytes.data() + (pos - piece.start), std::size_t(available));
    return available;
}
