#pragma once
// Once the main window has quit, the program ends within a deadline. Releasing the players
// stops their engines, and an engine stops by joining its threads, which may be waiting in a
// read of a card that stopped answering and may never come back. So when the event loop has
// ended, a countdown starts on a detached thread: if the orderly end has not ended the process
// by then, the process ends there with the event loop's exit code, and the threads blocked in
// reads are left behind. What must not be lost is written before: the settings are written
// when they change, and the window hides and the map folder goes before the players.
//
// The fast end removes what the orderly end would have removed (the private map folder, the
// single-instance lock: a process may outlive its own end while one of its threads waits for
// the card, and a next start would take it for a running one). The lock goes only while it is
// still this process's: the orderly end may have let it go already, and a new start taken it.

#include "platform/CardTimeLimits.h"

#include <QString>

#include <chrono>
#include <functional>

namespace ExitDeadline {

// How long the orderly end may take.
constexpr std::chrono::milliseconds kDefault = CardTimeLimits::kExitDeadline;

// Ends the process with the exit code at once (runs on the countdown's thread).
using EndProcess = std::function<void(int exitCode)>;

// Lets Arm start countdowns: the program calls it once at start; a process that never calls it
// (an in-process test of the main routine) is never ended by a countdown. endProcess replaces
// the default fast end (removes what RemoveAtFastEnd named, then _exit).
void Enable(std::chrono::milliseconds deadline = kDefault, EndProcess endProcess = {});
// No countdown started before or after this ends the process.
void Disable();

// A file or folder (with everything in it) the default fast end removes; any thread.
void RemoveAtFastEnd(const QString& path);
// A lock file (QLockFile's) the default fast end removes while it names this process.
void RemoveLockAtFastEnd(const QString& path);

// Starts the countdown for the exit code, when enabled.
void Arm(int exitCode);

} // namespace ExitDeadline
