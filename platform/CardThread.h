#pragma once
// The threads the program starts for calls on a card (the abandonable worker's, the card's
// check): detached, and named for what they do, with "card" in the name, so that a thread a
// card holds can be told from the others in a debugger, top or /proc/<pid>/task/*/comm (a
// thread would otherwise carry the name of the thread that started it, a player's, say).
// docs/card-threads.md tells which thread waits on a card and how it ends.

#include <functional>

namespace CardThread {

// The names (at most 15 characters, the system's limit).
inline constexpr char kWorkerName[] = "card worker";
inline constexpr char kCheckName[] = "card check";

// Starts body on a detached thread of that name: false when no thread can start (the system
// has none to give, or no memory), and body does not run.
bool Start(const char* name, std::function<void()> body);

// Tests: whether every later Start fails as when the system has no thread to give.
void RefuseStartsForTesting(bool refuse);

} // namespace CardThread
