#include "platform/CardFile.h"

#include "platform/CardSpeed.h"
#include "platform/CardState.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::atomic<CCardFile::ReadCall> g_readCall {&::pread};

// Opens path for reading as Open does: a descriptor of a regular file, -1 otherwise (errno set;
// ENOENT for a path that names something else).
int OpenRegularFile(const std::string& path, struct stat* status)
{
    // Not blocking: a named pipe would wait for a writer that never comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    if (::fstat(fd, status) != 0 || !S_ISREG(status->st_mode)) {
        ::close(fd);
        errno = ENOENT;
        return -1;
    }
    return fd;
}

// The card's check after a held call: the same question asked afresh, on a file of its own.
CAbandonableWorker::Call AskAgain(const std::string& path, std::optional<std::uint64_t> offset)
{
    return [path, offset] {
        struct stat status {};
        const int fd = OpenRegularFile(path, &status);
        if (fd < 0 || !offset) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        unsigned char page[4096];
        g_readCall.load()(fd, page, sizeof page, off_t(*offset));
        ::close(fd);
    };
}

// What a card file's call asks: the path, asked afresh as AskAgain does should it be let go, and
// whether it waits for its turn.
CAbandonableWorker::CardQuestion Question(const std::string& path, std::optional<std::uint64_t> offset, CCardFile::Turn turn)
{
    CAbandonableWorker::CardQuestion question(path, AskAgain(path, offset));
    question.behindAbandoned = turn == CCardFile::Turn::BehindAbandoned;
    return question;
}

} // namespace

void CCardFile::SetReadCall(ReadCall call)
{
    g_readCall = call ? call : &::pread;
}

// The open file and what the last call brought; owned by the worker's thread while a call runs,
// and kept by it until it closes the file.
struct CCardFile::FileState {
    int fd = -1;
    int error = 0; // of a failed open
    std::uint64_t size = 0;
    std::vector<unsigned char> data; // what a read brought
    ssize_t result = -1;
};

CCardFile::CCardFile(Turn turn)
    : m_state(std::make_shared<FileState>())
    , m_worker([state = m_state] {
        if (state->fd >= 0)
            ::close(state->fd);
    })
    , m_turn(turn)
{
}

CCardFile::~CCardFile() = default;

bool CCardFile::Open(const std::string& path, std::uint64_t* size)
{
    m_path = path;
    m_foundNoFile = false;
    const bool answered = m_worker.Run([state = m_state, path] {
        struct stat status {};
        state->fd = OpenRegularFile(path, &status);
        state->error = state->fd < 0 ? errno : 0;
        state->size = state->fd >= 0 ? std::uint64_t(status.st_size) : 0;
        // The card answered: the device that holds the file is the card of its folder.
        if (state->fd >= 0)
            CCardState::Learned(path.substr(0, path.rfind('/') + 1), status.st_dev);
    }, Question(path, std::nullopt, m_turn));
    if (!answered) {
        m_lastAnswer = CardAnswer::NotAnswering;
        return false;
    }
    m_lastAnswer = m_state->fd < 0 ? CardAnswer::Failed : CardAnswer::Answered;
    m_foundNoFile = m_state->fd < 0 && (m_state->error == ENOENT || m_state->error == ENOTDIR);
    if (m_state->fd < 0)
        return false;
    *size = m_state->size;
    m_card = CCardState::CardOf(path);
    return true;
}

ssize_t CCardFile::Read(std::uint64_t offset, unsigned char* buffer, std::size_t length)
{
    if (offset > std::uint64_t(std::numeric_limits<off_t>::max())) {
        m_lastAnswer = CardAnswer::Failed;
        return -1;
    }
    const bool answered = m_worker.Run([state = m_state, card = m_card, offset, length] {
        state->result = -1;
        if (state->fd < 0)
            return;
        state->data.resize(length);
        const auto asked = std::chrono::steady_clock::now();
        ssize_t got;
        do
            got = g_readCall.load()(state->fd, state->data.data(), length, off_t(offset));
        while (got < 0 && errno == EINTR);
        state->result = got;
        if (got > 0)
            CCardSpeed::Note(card, std::uint64_t(got), std::chrono::steady_clock::now() - asked);
    }, Question(m_path, offset, m_turn));
    if (!answered) {
        m_lastAnswer = CardAnswer::NotAnswering;
        return -1;
    }
    m_lastAnswer = m_state->result < 0 ? CardAnswer::Failed : CardAnswer::Answered;
    if (m_state->result < 0)
        return -1;
    std::memcpy(buffer, m_state->data.data(), std::size_t(m_state->result));
    return m_state->result;
}

void CCardFile::Abandon()
{
    m_worker.Abandon();
}

bool CCardFile::Abandoned() const
{
    return m_worker.Abandoned();
}
