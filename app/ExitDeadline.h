#pragma once
// Once the main window has quit, the program ends within a deadline. Releasing the players
// stops their engines, and an engine stops by joining its threads, which may be waiting in a
// read of a card that stopped answering and may never come back. So when the event loop has
// ended, a countdown starts on a detached thread: if the orderly end has not ended the process
// by then, the process ends there with the event loop's exit code, and the threads blocked in
// reads are left behind. What must not be lost is written before: the settings are written
// when they change, and the window hides and the map folder goes before the players.
//
// The fast end removes what the orderly end would have removed and a next start cannot take
// over by itself (the single-instance lock, whose holder may outlive its own end while one of
// its threads waits for the card).

#include <QString>

#include <chrono>
#include <functional>

namespace ExitDeadline {

// How long the orderly end may take.
constexpr std::chrono::milliseconds kDefault {1500};

// Ends the process with the exit code at once (runs on the countdown's thread).
using EndProcess = std::function<void(int exitCode)>;

// Lets Arm start countdowns: the program calls it once at start; a process that never calls it
// (an in-process test of the main routine) is never ended by a countdown. lockPath is removed
// by the default fast end (empty: nothing). endProcess replaces the default fast end (removes
// lockPath, then _exit).
void Enable(const QString& lockPath, std::chrono::milliseconds deadline = kDefault, EndProcess endProcess = {});
// No countdown started before or after this ends the process.
void Disable();

// Starts the countdown for the exit code, when enabled.
void Arm(int exitCode);

} // namespace ExitDeadline
