#pragma once
// The thread that reads the telemetry of the recordings a window opens, one at a time. A card
// answers slowly and may stop answering: the UI thread never waits for it. Only the newest
// read is wanted: a new read stops the one under way and takes the place of one still
// waiting, so at most the read under way and one waiting exist, and a read that was stopped or
// replaced hands nothing back more. The families' reads end at the stop at once, a request the
// card holds back being abandoned (see the readers' ReadCardFile). A read on a card that still
// holds an abandoned request waits its turn behind it, and one on a card that fell silent waits
// for its answer, both on this thread and in no call on the card (see TelemetrySource): paging
// through a card that stopped starts no thread per recording. Each sketch of the recording and
// the read that ran to its end are handed to `deliver` on the receiver's thread, queued, the
// last with `complete` set.
//
// Destruction never waits for the card: a thread busy in a read that the stop does not end is
// left to end on its own once its request comes back (it holds only the state it shares with
// this object, never this object or the receiver, and it hands nothing back any more); an
// idle one is joined.

#include "TelemetrySource.h"

#include <QString>

#include <functional>
#include <memory>
#include <thread>

class QObject;

class TelemetryReadThread {
public:
    using Deliver = std::function<void(TelemetrySource::Fresh fresh, bool complete)>;

    // Results go to receiver's thread; the receiver outlives this object.
    explicit TelemetryReadThread(QObject* receiver);
    ~TelemetryReadThread();
    TelemetryReadThread(const TelemetryReadThread&) = delete;
    TelemetryReadThread& operator=(const TelemetryReadThread&) = delete;

    // Reads path with read on the thread; returns at once.
    void Read(TelemetrySource::ReadFunction read, const QString& path, Deliver deliver);
    // Stops the read under way and drops one waiting.
    void Cancel();

private:
    struct Shared;
    static void Run(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread; // started by the first read
};
