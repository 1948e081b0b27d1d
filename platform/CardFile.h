#pragma once
// One file of a card opened for reading, whose calls (open, read, close) run on an abandonable
// worker: the caller can stop waiting for a card that holds its answer back (Abandon); the call
// then fails at once, and the worker's thread closes the file once the card answers. Without
// Abandon every call waits for its answer, as a plain read would. While the file's card is
// silent (CCardState) every call fails at once, and no thread is started for it. A file opened
// to wait for its turn (a recording's read-ahead, whose user pages on) does not start a call
// while the card holds one abandoned (a recording let go on a card that stopped): it waits, on
// no thread and in no call on the card, until the card answers that one or falls silent
// (CAbandonableWorker::CardQuestion::behindAbandoned); Abandon ends that wait at once. Large
// reads tell their time to the card's speed (CCardSpeed).
//
// One caller at a time (the media library reads a stream from one thread at a time, and a
// telemetry read runs on one thread); Abandon may come from any thread.

#include "platform/AbandonableWorker.h"
#include "platform/CardAnswer.h"
#include "platform/CardState.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CCardFile {
public:
    // Whether each call starts at once (on a thread of its own should the card hold it), or
    // waits for its turn behind a call its card holds abandoned (above).
    enum class Turn { AtOnce, BehindAbandoned };
    explicit CCardFile(Turn turn = Turn::AtOnce);
    // Closes the file on the worker's thread; never waits for it.
    ~CCardFile();
    CCardFile(const CCardFile&) = delete;
    CCardFile& operator=(const CCardFile&) = delete;

    // Opens path for reading; a path that names no regular file fails (a named pipe is not
    // waited on). size gets the file's size.
    bool Open(const std::string& path, std::uint64_t* size);
    // The last Open failed because the path names no regular file (nothing there, or a folder,
    // a named pipe...); not after a failure of the card or an abandoned call.
    bool FoundNoFile() const { return m_foundNoFile; }
    // Reads up to length bytes at offset into buffer: the count read (0 at the end), or -1
    // after a read error or when abandoned.
    ssize_t Read(std::uint64_t offset, unsigned char* buffer, std::size_t length);
    // How the last Open or Read came back: a failure of a card that held the call or is silent
    // is NotAnswering, never Failed.
    CardAnswer LastAnswer() const { return m_lastAnswer; }
    // The call waiting now, and every later one, fails at once.
    void Abandon();
    bool Abandoned() const;

    // The call that reads the card, ::pread unless a test puts in one that keeps its answer
    // back (null restores ::pread). Any thread.
    using ReadCall = ssize_t (*)(int fd, void* buffer, std::size_t length, off_t offset);
    static void SetReadCall(ReadCall call);

private:
    struct FileState;
    std::shared_ptr<FileState> m_state;
    CAbandonableWorker m_worker;
    const Turn m_turn;
    std::string m_path; // of the last Open
    CCardState::Card m_card; // that holds it: its large reads tell the card's speed (CCardSpeed)
    bool m_foundNoFile = false;
    CardAnswer m_lastAnswer = CardAnswer::Answered;
};
