#include "TelemetryReaderBase.h"

#include <QIODevice>

#include <algorithm>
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

std::int64_t CTelemetryReaderBase::ReadAt(QIODevice& device, std::int64_t pos, void* buffer, std::int64_t size)
{
    if (pos < 0 || !device.seek(pos))
        return 0;
    auto* out = static_cast<char*>(buffer);
    std::int64_t done = 0;
    while (done < size) {
        const qint64 n = device.read(out + done, size - done);
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

std::int64_t CTelemetryReaderBase::TableReader::ReadAt(std::int64_t pos, void* buffer, std::int64_t size)
{
    constexpr std::int64_t kBlockSize = 64 * 1024;
    const auto blockEnd = [this] { return m_blockStart + std::int64_t(m_block.size()); };
    if (pos < m_blockStart || pos + size > blockEnd()) {
        // Refill from pos; a block that ends short marks the end of the device.
        m_block.resize(std::size_t(std::max(kBlockSize, size)));
        const std::int64_t got = CTelemetryReaderBase::ReadAt(m_device, pos, m_block.data(), std::int64_t(m_block.size()));
        m_block.resize(std::size_t(got));
        m_blockStart = pos;
    }
    const std::int64_t available = std::clamp<std::int64_t>(blockEnd() - pos, 0, size);
    std::memcpy(buffer, m_block.data() + (pos - m_blockStart), std::size_t(available));
    return available;
}
