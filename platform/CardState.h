#pragma once
// Whether each card answers: the one state that every call on a card consults. A card that
// stopped answering (a reader whose card froze, a frozen FUSE or network mount) holds every
// request, stat, open and listing as much as a read, and each call it holds keeps a thread,
// with its file and buffer, until the card answers. So once the card has held a call that was
// then let go, the card counts as silent: every later call on it fails at once, on no thread of
// its own, and the card's one check asks it again, on one thread, until it answers. Then the
// card answers again for everybody.
//
// A card is the device that holds its files (their st_dev), not the text of a path: a card
// reached through a symbolic link (~/dashcam -> /mnt/card), a bind mount or a path mounted
// anew is the same card, and a file on another device is never refused for it. A path is
// resolved first as the kernel's cache of names knows it (CachedPath.h), reading a link's text
// only from a file system known to answer (not silent, holding no call); its card is then the
// deeper of the folder where a card answered (Learned: the folder scan, a card file's open, the
// copy's survey) and the mount point holding it. A path that cannot be resolved so (a name
// nobody looked up since the system forgot it) is a card of its own until it can: its text
// alone would blame the disk that holds a link for the card behind it.
//
// A call abandoned soon (the user moved on while a healthy card still read) tells nothing of the
// card: the card counts as silent when a call it held was abandoned and the card has held an
// abandoned call CardTimeLimits::kHeldBySilentCard or longer, however short each later one was
// waited for (a user pressing PageDown every half second on a card that stopped; a card that
// still answers opens but holds reads). A call still held from before the card's check found
// it answering does not count, nor does another caller's call that nobody abandoned.
//
// CAbandonableWorker consults and tells this state for every call (each names its path);
// nothing else needs to. Any thread; no call here asks anything of a card.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

class CCardState {
public:
    using Check = std::function<void()>;

    // A card: the device number its files report (st_dev), or the number of a folder that
    // counts as a card of its own (AddCardFolder).
    struct Card {
        std::uint64_t device = 0;
        bool operator==(const Card&) const = default;
    };
    // The card a path lies on: the path resolved by the kernel's cache of names (CachedPath.h:
    // no file system asked for a name, a link's text read only from one known to answer), then
    // the deeper of the nearest folder learned and the longest mount point in the system's
    // mount table (/proc/self/mountinfo) holding it. Where a name on the way is not known (not
    // cached where links may be, or a link on a file system not known to answer), the path is
    // a card of its own named by the part resolved and that name, unless the part resolved
    // lies on a silent card (every call on the path waits there first). Where the system refuses
    // the walk from the cache, names are asked of file systems known to answer instead, so a
    // path through a link is never the disk that holds the link. Cheap: a few calls per
    // name that the kernel answers from memory; the mount table is read again only when the
    // system says it changed.
    static Card CardOf(const std::string& path);
    // A call that the card answered found that folder (or a file in it) on device: paths
    // resolving under the folder lie on that card from now on (until the mount table shows the
    // device gone or another mounted where the folder leads). A folder that the cache cannot
    // resolve teaches nothing.
    static void Learned(const std::string& folder, dev_t device);

    // False while the card is silent (above); a card never seen answers.
    static bool Answers(const Card& card);
    // Whether the card that holds path answers.
    static bool Answers(const std::string& path);
    // How long the card that holds path has held a call without answering: 0 while it holds
    // none (a call still held from before its check found it answering does not count). The
    // one clock of a held call, for everybody who tells the user; cheap enough to poll.
    static std::chrono::milliseconds HeldFor(const std::string& path);

    // A call on card starts, and comes back (answered or failed, however late).
    using CallId = std::uint64_t;
    static CallId CallStarted(const Card& card);
    static void CallReturned(const Card& card, CallId call);
    // The call was abandoned while the card held it. When the card has held an abandoned call
    // (this one or an earlier one) kHeldBySilentCard or longer, it is silent from now on, and
    // check runs on the card's check thread unless one runs already; once it returns, however it
    // ends, the card answers again. check asks the card the question that was held afresh,
    // touching only what it owns: it may come back long after everybody else is gone. A check
    // that cannot start leaves the card answering (its calls then wait as before).
    static void CallAbandoned(const Card& card, CallId call, Check check);
    // Waits, on the caller's thread and in no call on the card, while the card holds a call that
    // counts towards its silence (abandoned, begun after its check last found it answering, no
    // save finishing): a new call waits behind the held one instead of a thread of its own, so
    // a card that stopped keeps no more threads than the calls it held when it stopped,
    // whatever its users start meanwhile. Once the held call has been held kHeldBySilentCard,
    // the card falls silent as were it let go then, its check asking that call's question again.
    // True once the card holds none (it answered them) or is silent (the call then fails at
    // once, as every call on it); false at once when stop is requested or the deadline has
    // passed.
    static bool WaitForTurn(const Card& card, std::stop_token stop,
                            std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);
    // Waits, on the caller's thread and in no call on the card, while the card is silent: a
    // question the card could not answer is asked again once it answers. True once it answers;
    // false at once when stop is requested.
    static bool WaitUntilAnswers(const Card& card, std::stop_token stop);
    // The call was let go as a save whose rename the card had begun: nothing can call it back,
    // and only the card's answer ends it. It tells nothing of whether the card answers (the card
    // holds the rename, which a card finishing its writes may, and answers what is asked now, or
    // not, by its own answers): it neither silences the card nor counts in HeldFor. path: what
    // the save asked, whose folder's device also tells the paths on that card.
    static void CallFinishingSave(const Card& card, CallId call, const std::string& path);
    // Whether the card that holds path, or the device of the folder it lies in, still holds a
    // save let go so (the reason, where a question on it does not answer, to tell the user).
    static bool FinishingSave(const std::string& path);

    // A folder that counts as a card of its own, whatever device holds it: tests make a folder
    // stand for a card. Paths under it by their text are on it. Removing it forgets its state.
    static void AddCardFolder(const std::string& folder);
    static void RemoveCardFolder(const std::string& folder);
    // Checks running now, over all cards.
    static int ChecksRunning();
    // Tests read the mount table from a file of their own (read again at each call); empty:
    // the system's.
    static void SetMountTableForTesting(const std::string& table);
};
