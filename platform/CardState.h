#pragma once
// Whether each card answers: the one state that every call on a card consults. A card that
// stopped answering (a reader whose card froze, a frozen FUSE or network mount) holds every
// request, stat, open and listing as much as a read, and each call it holds keeps a thread,
// with its file and buffer, until the card answers. So once the card has held a call that was
// then let go, the card counts as silent: every later call on it fails at once, on no thread of
// its own, and the card's one check asks it again, on one thread, until it answers. Then the
// card answers again for everybody.
//
// A call abandoned soon (the user moved on while a healthy card still read) tells nothing of the
// card: only a card that has held a call CardTimeLimits::kHeldBySilentCard or longer counts,
// when that call or any later one is abandoned, however short each later one was waited for (a
// user pressing PageDown every half second on a card that stopped; a card that still answers
// opens but holds reads).
//
// CAbandonableWorker consults and tells this state for every call given a card; nothing else
// needs to. Any thread; no call here asks anything of a card.

#include <chrono>
#include <functional>
#include <string>

class CCardState {
public:
    using Check = std::function<void()>;

    // The card a path lies on: the longest mount point of the system's mount table
    // (/proc/self/mountinfo, which the kernel answers without asking any card) that holds the
    // path, made absolute and clean by its text alone (a link is not followed: that would ask
    // the card).
    using Card = std::string;
    static Card CardOf(const std::string& path);

    // False while the card is silent (above); a card never seen answers.
    static bool Answers(const Card& card);
    // How long the card that holds path has held a call without answering: 0 while it holds
    // none. The one clock of a held call, for everybody who tells the user.
    static std::chrono::milliseconds HeldFor(const std::string& path);

    // A call on card starts, and comes back (answered or failed, however late).
    using CallStart = std::chrono::steady_clock::time_point;
    static CallStart CallStarted(const std::string& card);
    static void CallReturned(const std::string& card, CallStart started);
    // A call on card was abandoned while the card held it. When the card holds a call that
    // started kHeldBySilentCard ago or longer, it is silent from now on, and check runs on the
    // card's check thread unless one runs already; once it returns, however it ends, the card
    // answers again. check asks the card the question that was held afresh, touching only what
    // it owns: it may come back long after everybody else is gone. A check that cannot start
    // leaves the card answering (its calls then wait as before).
    static void CallAbandoned(const std::string& card, Check check);

    // A folder that counts as a card of its own, as a mount point does: tests make a folder
    // stand for a card. Removing it forgets its state.
    static void AddCardFolder(const std::string& folder);
    static void RemoveCardFolder(const std::string& folder);
    // Checks running now, over all cards.
    static int ChecksRunning();
};
