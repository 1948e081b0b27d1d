#pragma once
// Reads of one file on a card, served from the last few blocks read from it. Both players'
// media libraries ask for a recording in small pieces, and go back over what they read (the
// AVI splitter reads its header piece by piece, the MP4 demuxer steps back from the end of the
// file to the start of the media data); on a card every request waits for the card's answer.
// A read that finds its bytes kept costs nothing; one that does not reads a block from its
// first missing byte onwards, so a reader going forward gets what it asks next with it, and
// nothing is read behind it that it has passed already.
//
// A block is kBlockSize bytes, or the rest of the read when that is larger. Few large
// requests rather than many small ones: a card answers one request at a time, and while a pair
// opens the telemetry walk of the front recording reads the same card in hundreds of small
// requests; each request of the players makes one of its answers wait, and a walk whose answers
// keep waiting takes the card for a slow one and reads through the video between its records
// (megabytes). 512 KiB take a 25 MB/s card some 20 ms, about a second of a recorder's 1080p, so
// a recording plays at one or two requests a second, a small part of a card's time even when it
// answers in 20 ms.
//
// One caller at a time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/CardAnswer.h"

class CCardFile;

class CBlockReader {
public:
    static constexpr std::size_t kBlockSize = 512 * 1024;
    static constexpr int kBlocksKept = 4;

    // Reads up to length bytes at offset from the card: the count read (0 at the end), or -1
    // on a read error.
    using CardRead = std::function<std::int64_t(std::uint64_t offset, unsigned char* buffer, std::size_t length)>;
    // Sees the bytes of each request before they are served (start: where they lie in the file).
    using Filter = std::function<void(std::uint64_t start, unsigned char* bytes, std::size_t size)>;

    // fileSize: the file's size when it was opened; nothing beyond it is asked of the card.
    CBlockReader(CardRead read, std::uint64_t fileSize, Filter filter = {});

    // Up to length bytes at offset into buffer: all of them unless the file ends first (0 at or
    // past its end), or -1 when a request to the card failed.
    std::int64_t Read(std::uint64_t offset, unsigned char* buffer, std::size_t length);

private:
    struct Block {
        std::uint64_t start = 0;
        std::vector<unsigned char> bytes; // empty: a free slot
        std::uint64_t lastUse = 0;
        std::uint64_t End() const { return start + bytes.size(); }
    };
    // The kept block holding offset that reaches furthest; null when none does.
    Block* Holding(std::uint64_t offset);
    // Reads size bytes at offset from the card into the least recently used slot: the block, or
    // null when the file ends at offset, or on a read error (failed is set then).
    Block* ReadBlock(std::uint64_t offset, std::size_t size, bool* failed);

    CardRead m_read;
    std::uint64_t m_fileSize;
    Filter m_filter;
    std::vector<Block> m_blocks;
    std::uint64_t m_uses = 0;
};

// A recording file of a card read through a CBlockReader whose requests go to a CCardFile, as
// both players read their recordings. A player letting go of the recording, or flushing its
// reads, must not wait for a card that holds its answer back: Abandon (any thread) makes the
// call waiting on the card now, and every later one, fail at once, its thread left behind.
// ReadAgain lets reads go on; since the card's call that was cut off may still come back, the
// file cut off is never used again, and the next read opens the file afresh (the blocks read
// so far stay).
//
// One reader at a time (Open, Read); Abandon, ReadAgain and Abandoned from any thread.
class CCardBlockFile {
public:
    // Sees the calls made of the card, from the thread that makes them.
    class CallWatch {
    public:
        virtual ~CallWatch() = default;
        // A call (opening the file, a read) goes to the card; Answered follows when it comes
        // back, answered, failed or abandoned.
        virtual void Asked() = 0;
        virtual void Answered() = 0;
        // A read request's result: the bytes asked for at offset and the count read (-1: failed).
        virtual void ReadServed(std::uint64_t offset, std::size_t length, std::int64_t got) = 0;
    };

    // watch (may be null) outlives the file.
    explicit CCardBlockFile(std::string path, CBlockReader::Filter filter = {}, CallWatch* watch = nullptr);
    ~CCardBlockFile();
    CCardBlockFile(const CCardBlockFile&) = delete;
    CCardBlockFile& operator=(const CCardBlockFile&) = delete;

    // Opens the file afresh (no block of an earlier opening is kept); false when it names no
    // regular file, cannot be opened, or the reads are abandoned. size gets the file's size.
    bool Open(std::uint64_t* size);
    // The last Open failed because the path names no regular file (CCardFile::FoundNoFile).
    bool FoundNoFile() const { return m_foundNoFile; }
    // As CBlockReader::Read; -1 also before Open and while the reads are abandoned.
    std::int64_t Read(std::uint64_t offset, unsigned char* buffer, std::size_t length);
    // How the card answered the last call made of it (CCardFile::LastAnswer): after a failed
    // Open or Read, NotAnswering when the card held it or is silent, Failed for damage. A read
    // served from the blocks kept, or refused while abandoned, asks the card nothing and
    // leaves it as it was.
    CardAnswer LastAnswer() const { return m_lastAnswer; }
    // Lets the file go (its thread closes it); Open may follow.
    void Close();

    void Abandon();
    void ReadAgain();
    bool Abandoned() const;

private:
    // The open file for the next call to the card, marked busy; null while abandoned. reopen
    // is set when the file must be opened first (the last one was cut off).
    std::shared_ptr<CCardFile> BeginCall(bool* reopen);
    // asked: BeginCall gave a file (the watch saw the call go).
    void EndCall(bool asked);
    std::int64_t ReadCard(std::uint64_t offset, unsigned char* buffer, std::size_t length);

    const std::string m_path;
    const CBlockReader::Filter m_filter;
    CallWatch* const m_watch;
    std::optional<CBlockReader> m_reader; // while open
    bool m_foundNoFile = false;
    CardAnswer m_lastAnswer = CardAnswer::Answered;
    mutable std::mutex m_mutex;           // guards what follows
    std::shared_ptr<CCardFile> m_file;
    bool m_callUnderWay = false;
    bool m_abandoned = false;
};
