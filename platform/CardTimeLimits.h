#pragma once
// Every time limit the program sets on a card, in one place: how long a call on the card may
// take before whoever waits for it gives up on it, and how long the program watches a card
// before it believes it. Each limit's users point here; docs/card-threads.md tells which thread
// waits under which limit.
//
// A healthy SD card answers a request in a few milliseconds, a slow one in a few tens; a card
// that keeps a request for seconds has stopped answering (a reader whose card froze, a frozen
// FUSE or network mount), and nothing can interrupt the call it keeps.

#include <chrono>

namespace CardTimeLimits {

using std::chrono::milliseconds;

// The players: a card that holds a recording's read this long does not answer: the pair, held,
// says "The SD card does not answer." over both views until it answers. Only the card's answers
// tell it, never the pictures.
inline constexpr milliseconds kNoAnswer {4000};

// A card that has held a call abandoned (by its caller, or its time limit) this long, counted
// when that call or a later one is abandoned, holds its calls: later calls on that card fail
// at once until the card's check finds it answering again (CCardState). Shorter than kNoAnswer,
// so that a pair given up on after kNoAnswer always counts; far longer than any healthy card's
// answer, so that a read abandoned because the user moved on never counts.
inline constexpr milliseconds kHeldBySilentCard {2000};

// The folder checks before a file dialog or Device Time looks at a folder: a start folder that
// does not answer within this gives way to the home folder.
inline constexpr milliseconds kFolderCheck {300};

// The application's thread, waiting for a card call on a worker of its own (a folder check, a
// window's look at or save of a card's file), waits still for kWindowStill, as for any short
// call, and from then on lets its windows paint and answer the desktop's pings every kWindowTurn:
// a card that holds the call never keeps the window from answering longer than that.
inline constexpr milliseconds kWindowStill {200};
inline constexpr milliseconds kWindowTurn {10};
// A window that asked a card without waiting for it (the path typed in a file dialog's name
// field: the keys reach the field at once) looks this often whether the answer came, and carries
// its route on (the completion, the dialog's own look at the path) within this of the answer.
inline constexpr milliseconds kWindowLooksForAnswer {10};

// Device Time writing timeset.cfg to the card.
inline constexpr milliseconds kDeviceTimeWrite {5000};

// A window's look at a card's file while the user waits (card/CardFileCall.h): Device Settings
// finding and reading config.bin, a log page finding and reading its log, the format dialog
// measuring its card and backing config.bin up; and each folder's listing in Open's scan of
// the card (one listing each, not the whole scan: a slow card's scan may take longer). Longer
// than kHeldBySilentCard, so that a look given up on leaves the card silent and the next one
// fails at once instead of waiting again.
inline constexpr milliseconds kCardFileRead {3000};
// A window writing a whole file to a card: Device Settings' Save, a log's CSV, a snapshot.
inline constexpr milliseconds kCardFileWrite {5000};

// The older family's opening thread: the streams of a recording, and its first picture. Both
// are waited for as long as the card keeps the recording's read-ahead waiting.
inline constexpr milliseconds kStreamsFound {10000};
inline constexpr milliseconds kFirstPicture {10000};
// The older family's player: a pause asked right after a start (the pair held for the card as
// it starts) waits on the UI thread at most this long, a few milliseconds as a rule, for the
// video sink to play the picture it had prerolled. Paused before that, the pipeline may play on
// while it counts as paused, and one view would play alone.
inline constexpr milliseconds kPauseAfterStart {100};

// A recording's read-ahead (playback/RecordingReadAhead.h) whose card call has waited this long
// while what it read ahead runs low holds the pair (CardWait::Held): both views stand at their
// pictures, and play on from there once it read ahead again. Many times a healthy card's answer,
// so that a card that answers, however slowly, holds nothing while enough is read ahead.
inline constexpr milliseconds kReadHeld {200};
// A read-ahead whose card is silent (its calls fail at once, CCardState) asks it again this often;
// the pair plays on within this of the card's answer.
inline constexpr milliseconds kSilentCardAsked {50};

// A copy of recordings that waits for a card (or its destination) that does not answer asks the
// card's state this often whether the card's check found it answering; the copy goes on within
// this of the card's answer.
inline constexpr milliseconds kCopyAnswerPoll {50};

// A copy of recordings being destroyed waits this long for its thread to drop its partial
// file; then the thread is left to end on its own.
inline constexpr milliseconds kCopyDropWait {1000};

// Once the event loop ended, the program ends within this whether or not threads waiting on a
// card came back.
inline constexpr milliseconds kExitDeadline {1500};

} // namespace CardTimeLimits
