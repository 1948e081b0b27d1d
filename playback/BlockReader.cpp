/*
 * CBlockReader keeps kBlocksKept blocks, serves each read from them and fills the least recently
 * used slot on a miss. CCardBlockFile feeds it through ReadCard. Each call to the card goes
 * through BeginCall/EndCall, which hand out the current CCardFile, open a new one after a cut-off,
 * mark the call under way so Abandon cuts only a waiting call, and pair the watch's Asked and
 * Answered.
 */
#include "playback/BlockReader.h"

#include "platform/CardFile.h"

#include <algorithm>
#include <cstring>
#include <new>

// The blocks start as kBlocksKept free slots.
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
    // Never-used slots have lastUse 0 and are taken before any kept block.
    Block& slot = *std::min_element(m_blocks.begin(), m_blocks.end(), [](const Block& a, const Block& b) {
        return a.lastUse < b.lastUse;
    });
    try {
        slot.bytes.resize(size);
    } catch (const std::bad_alloc&) {
        // On the media library's thread, which must not see it: the read fails as on the card.
        slot.bytes.clear();
        *failed = true;
        return nullptr;
    }
    std::size_t got = 0;
    while (got < size) {
        // The read loops because the card may return fewer bytes than asked.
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
    // A slot that got nothing stays empty, that is free.
    if (got == 0)
        return nullptr;
    slot.start = offset;
    // The filter sees each block once, when it is read, not on each read served from it.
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
            // The block is the larger of kBlockSize and the rest of the request, capped at the
            // file's end; a 4 KiB read 1.75 MiB into a 2 MiB file reads min(512 KiB, 256 KiB) =
            // 256 KiB.
            const std::size_t size = std::size_t(std::min<std::uint64_t>(std::max(kBlockSize, length - served), m_fileSize - at));
            bool failed = false;
            block = ReadBlock(at, size, &failed);
            // A failed card read gives -1 even when bytes were already copied in this call.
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

CCardBlockFile::CCardBlockFile(std::string path, CBlockReader::Filter filter, CallWatch* watch)
    : m_path(std::move(path)), m_filter(std::move(filter)), m_watch(watch)
{
}

CCardBlockFile::~CCardBlockFile() = default;

std::shared_ptr<CCardFile> CCardBlockFile::BeginCall(bool* reopen)
{
    std::shared_ptr<CCardFile> file;
    {
        const std::lock_guard lock(m_mutex);
        // Checked under the lock, so a call begun after Abandon never reaches the card.
        if (m_abandoned)
            return nullptr;
        *reopen = !m_file || m_file->Abandoned();
        if (*reopen)
            m_file = std::make_shared<CCardFile>();
        m_callUnderWay = true;
        file = m_file;
    }
    // The watch is told outside the lock.
    if (m_watch)
        m_watch->Asked();
    return file;
}

void CCardBlockFile::EndCall(bool asked)
{
    if (asked && m_watch)
        m_watch->Answered();
    const std::lock_guard lock(m_mutex);
    m_callUnderWay = false;
}

bool CCardBlockFile::Open(std::uint64_t* size)
{
    // Closing first drops the reader and every block of an earlier opening.
    Close();
    bool reopen = false;
    const std::shared_ptr<CCardFile> file = BeginCall(&reopen);
    std::uint64_t bytes = 0;
    const bool opened = file && file->Open(m_path, &bytes);
    m_foundNoFile = file && !opened && file->FoundNoFile();
    if (file)
        m_lastAnswer = file->LastAnswer();
    // Answered is reported only when BeginCall gave a file, so it always pairs with an Asked.
    EndCall(file != nullptr);
    if (!opened)
        return false;
    // The reader calls back into this object and lives only in m_reader, which Close resets.
    m_reader.emplace([this](std::uint64_t offset, unsigned char* buffer, std::size_t length) {
        return ReadCard(offset, buffer, length);
    }, bytes, m_filter);
    *size = bytes;
    return true;
}

std::int64_t CCardBlockFile::Read(std::uint64_t offset, unsigned char* buffer, std::size_t length)
{
    return m_reader ? m_reader->Read(offset, buffer, length) : -1;
}

std::int64_t CCardBlockFile::ReadCard(std::uint64_t offset, unsigned char* buffer, std::size_t length)
{
    bool reopen = false;
    const std::shared_ptr<CCardFile> file = BeginCall(&reopen);
    std::uint64_t size = 0;
    // After a cut-off the file is opened again before the read; the size it reports is not used.
    const std::int64_t got = file && (!reopen || file->Open(m_path, &size)) ? file->Read(offset, buffer, length) : -1;
    if (file)
        m_lastAnswer = file->LastAnswer();
    EndCall(file != nullptr);
    if (file && m_watch)
        m_watch->ReadServed(offset, length, got);
    return got;
}

void CCardBlockFile::Close()
{
    m_reader.reset();
    const std::lock_guard lock(m_mutex);
    // Dropping the last reference lets the CCardFile's thread close the file.
    m_file.reset();
}

void CCardBlockFile::Abandon()
{
    const std::lock_guard lock(m_mutex);
    m_abandoned = true;
    // A file with no call waiting stays good for the reads after ReadAgain.
    if (m_callUnderWay && m_file)
        m_file->Abandon();
}

void CCardBlockFile::ReadAgain()
{
    const std::lock_guard lock(m_mutex);
    // Only clears the flag: a file that was cut off reports Abandoned, so the next BeginCall
    // replaces it.
    m_abandoned = false;
}

bool CCardBlockFile::Abandoned() const
{
    const std::lock_guard lock(m_mutex);
    return m_abandoned;
}
