#include "playback/BlockReader.h"

#include <algorithm>
#include <cstring>

CBlockReader::CBlockReader(CardRead read, std::uint64_t fileSize, Filter filter)
    : m_read(std::move(read)), m_fileSize(fileSize), m_filter(std::move(filter)), m_blocks(kBlocksKept)
{
}

CBlockReader::Block* CBlockReader::Holding(std::uint64_t offset)
{
    Block* best = nullptr;
    for (Block& block : m_blocks)
        if (!block.bytes.empty() && block.start <= offset && offset < block.End()
            && (!best || block.End() > best->End()))
            best = &block;
    return best;
}

CBlockReader::Block* CBlockReader::ReadBlock(std::uint64_t offset, std::size_t size, bool* failed)
{
    Block& slot = *std::min_element(m_blocks.begin(), m_blocks.end(), [](const Block& a, const Block& b) {
        return a.lastUse < b.lastUse;
    });
    slot.bytes.resize(size);
    std::size_t got = 0;
    while (got < size) {
        const std::int64_t n = m_read(offset + got, slot.bytes.data() + got, size - got);
        if (n < 0) {
            slot.bytes.clear();
            *failed = true;
            return nullptr;
        }
        if (n == 0)
            break; // the file ended early: it shrank since it was opened
        got += std::size_t(n);
    }
    slot.bytes.resize(got);
    if (got == 0)
        return nullptr;
    slot.start = offset;
    if (m_filter)
        m_filter(offset, slot.bytes.data(), got);
    return &slot;
}

std::int64_t CBlockReader::Read(std::uint64_t offset, unsigned char* buffer, std::size_t length)
{
    std::size_t served = 0;
    while (served < length) {
        const std::uint64_t at = offset + served;
        Block* block = Holding(at);
        if (!block) {
            if (at >= m_fileSize)
                break;
            const std::size_t size = std::size_t(std::min<std::uint64_t>(std::max(kBlockSize, length - served), m_fileSize - at));
            bool failed = false;
            block = ReadBlock(at, size, &failed);
            if (failed)
                return -1;
            if (!block)
                break; // the file ended early
        }
        block->lastUse = ++m_uses;
        const std::size_t n = std::size_t(std::min<std::uint64_t>(length - served, block->End() - at));
        std::memcpy(buffer + served, block->bytes.data() + (at - block->start), n);
        served += n;
    }
    return std::int64_t(served);
}
