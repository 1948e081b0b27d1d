// What a recording's read-ahead asks of a card when libVLC reads through it as the player does
// (the media's callbacks, its prefetch filter with the player's options): recordings on a card
// in memory whose requests go one at a time, each waiting the card's answer time and then its
// bytes at its transfer rate. For each run a pair (or the files given) opens and plays, and is
// let go after the given seconds. Printed per run: the time from play to the index read (the
// engine's first read that reaches the file's end) and back to the media data, the card's
// requests and bytes per recording when it is let go, and what each recording told (held,
// answering...) with its time.
//
//   read_ahead_bench [--delay-us 2000] [--mb-per-s 25] [--seconds 1] [--runs 3] FILE...
//
// MP4 recordings whose index lies at the end (as ffmpeg writes them by default) show the
// header and index read; any recording shows the bytes.

#include "playback/RecordingReadAhead.h"

#include <vlc/vlc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct CardModel {
    std::mutex bus; // one request at a time
    int delayUs = 2000;
    double megabytesPerSecond = 25;
};

struct Recording {
    std::string path;
    std::vector<unsigned char> bytes;
    CardModel* card = nullptr;
    std::shared_ptr<CRecordingReadAhead> readAhead;
    Clock::time_point played;
    std::mutex mutex; // guards what follows
    double indexMs = -1;     // the engine's first read reaching the end
    double mediaDataMs = -1; // its next read, back at the media data
    std::vector<std::string> told;
};

double MsSince(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

class CardInMemory : public CRecordingReadAhead::CardFile {
public:
    explicit CardInMemory(Recording* recording) : m_recording(recording) {}
    bool Open(std::uint64_t* size) override
    {
        *size = m_recording->bytes.size();
        return true;
    }
    std::int64_t Read(std::uint64_t offset, unsigned char* buffer, std::size_t length) override
    {
        const std::lock_guard bus(m_recording->card->bus);
        const double us = m_recording->card->delayUs + double(length) / m_recording->card->megabytesPerSecond;
        std::this_thread::sleep_for(std::chrono::microseconds(std::int64_t(us)));
        const std::vector<unsigned char>& bytes = m_recording->bytes;
        const std::size_t n = offset >= bytes.size() ? 0 : std::min<std::size_t>(length, bytes.size() - offset);
        std::memcpy(buffer, bytes.data() + offset, n);
        return std::int64_t(n);
    }
    CardAnswer LastAnswer() const override { return CardAnswer::Answered; }
    bool FoundNoFile() const override { return false; }
    void Abandon() override {}

private:
    Recording* m_recording;
};

struct Stream {
    Recording* recording;
    std::uint64_t offset = 0;
};

int OpenStream(void* opaque, void** stream, std::uint64_t* size)
{
    auto* recording = static_cast<Recording*>(opaque);
    if (recording->readAhead->WaitOpened(size) != CRecordingReadAhead::Outcome::Done)
        return -1;
    *stream = new Stream {recording};
    return 0;
}

ssize_t ReadStream(void* opaque, unsigned char* buffer, size_t length)
{
    auto* stream = static_cast<Stream*>(opaque);
    Recording* recording = stream->recording;
    const CRecordingReadAhead::Result got = recording->readAhead->Read(stream->offset, buffer, length);
    if (got.outcome != CRecordingReadAhead::Outcome::Done)
        return -1;
    {
        const std::lock_guard lock(recording->mutex);
        if (recording->indexMs >= 0 && recording->mediaDataMs < 0 && stream->offset < recording->bytes.size() / 2)
            recording->mediaDataMs = MsSince(recording->played);
        if (recording->indexMs < 0 && stream->offset + got.count >= recording->bytes.size() && got.count > 0)
            recording->indexMs = MsSince(recording->played);
    }
    stream->offset += got.count;
    return ssize_t(got.count);
}

int SeekStream(void* opaque, std::uint64_t offset)
{
    static_cast<Stream*>(opaque)->offset = offset;
    return 0;
}

void CloseStream(void* opaque)
{
    delete static_cast<Stream*>(opaque);
}

const char* WaitName(CardWait wait)
{
    switch (wait) {
    case CardWait::Answering: return "answering";
    case CardWait::Held: return "held";
    case CardWait::Silent: return "silent";
    }
    return "?";
}

} // namespace

int main(int argc, char** argv)
{
    CardModel card;
    double seconds = 1;
    int runs = 3;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--delay-us" && i + 1 < argc)
            card.delayUs = std::atoi(argv[++i]);
        else if (arg == "--mb-per-s" && i + 1 < argc)
            card.megabytesPerSecond = std::atof(argv[++i]);
        else if (arg == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (arg == "--runs" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else
            paths.push_back(arg);
    }
    if (paths.empty()) {
        std::fprintf(stderr, "usage: read_ahead_bench [--delay-us N] [--mb-per-s N] [--seconds S] [--runs N] FILE...\n");
        return 2;
    }
    const char* options[] = {"--no-video-title-show", "--vout=dummy", "--aout=dummy", "--avcodec-threads=2", "--quiet"};
    libvlc_instance_t* vlc = libvlc_new(int(std::size(options)), options);
    if (!vlc)
        return 1;
    std::printf("card: %d us a request, %.1f MB/s; let go after %.1f s\n", card.delayUs, card.megabytesPerSecond, seconds);
    for (int run = 0; run < runs; ++run) {
        std::vector<std::unique_ptr<Recording>> recordings;
        std::vector<libvlc_media_player_t*> players;
        for (const std::string& path : paths) {
            auto recording = std::make_unique<Recording>();
            recording->path = path;
            recording->card = &card;
            std::ifstream in(path, std::ios::binary);
            recording->bytes.assign(std::istreambuf_iterator<char>(in), {});
            Recording* r = recording.get();
            recording->played = Clock::now(); // played again below; told times count from here until then
            recording->readAhead = std::make_shared<CRecordingReadAhead>(
                std::make_unique<CardInMemory>(r), [r](CardWait wait) {
                    const std::lock_guard lock(r->mutex);
                    char line[64];
                    std::snprintf(line, sizeof line, "%s %.0f ms", WaitName(wait), MsSince(r->played));
                    r->told.push_back(line);
                });
            libvlc_media_t* media = libvlc_media_new_callbacks(vlc, OpenStream, ReadStream, SeekStream, CloseStream, r);
            for (const char* option : {":prefetch-buffer-size=256", ":prefetch-read-size=131072", ":prefetch-seek-threshold=65536"})
                libvlc_media_add_option(media, option);
            players.push_back(libvlc_media_player_new_from_media(media));
            libvlc_media_release(media);
            recordings.push_back(std::move(recording));
        }
        for (std::size_t i = 0; i < players.size(); ++i) {
            recordings[i]->played = Clock::now();
            libvlc_media_player_play(players[i]);
        }
        std::vector<bool> lengthTold(players.size());
        const Clock::time_point start = Clock::now();
        while (MsSince(start) < seconds * 1000) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            for (std::size_t i = 0; i < players.size(); ++i) {
                const libvlc_time_t length = libvlc_media_player_get_length(players[i]);
                if (!lengthTold[i] && length > 0) {
                    lengthTold[i] = true;
                    recordings[i]->readAhead->SetLength(std::chrono::milliseconds(length));
                }
            }
        }
        std::printf("run %d\n", run + 1);
        for (std::size_t i = 0; i < players.size(); ++i) {
            Recording& r = *recordings[i];
            const CRecordingReadAhead::Served served = r.readAhead->Reads();
            r.readAhead->Stop(); // let go: nothing more is read
            const std::lock_guard lock(r.mutex);
            std::string told;
            for (const std::string& t : r.told)
                told += (told.empty() ? "" : ", ") + t;
            std::printf("  %-28s index %6.0f ms, media data %6.0f ms; %3d requests %7.2f MB; told: %s\n",
                        r.path.substr(r.path.find_last_of('/') + 1).c_str(), r.indexMs, r.mediaDataMs, served.reads,
                        served.bytes / 1e6, told.empty() ? "nothing" : told.c_str());
        }
        std::fflush(stdout);
        for (libvlc_media_player_t* player : players) {
            libvlc_media_player_stop(player);
            libvlc_media_player_release(player);
        }
    }
    libvlc_release(vlc);
    return 0;
}
