#pragma once
// A call on a card's file that a window waits for (Device Settings' config.bin, Device Time's
// clock file, a log and its CSV, the format dialog's look at its card, a snapshot): it runs on
// the abandonable worker (platform/AbandonableWorker.h) within a time limit of
// platform/CardTimeLimits.h, so that a card that holds it never holds the window; the caller
// learns whether the card answered, failed, or does not answer (CardAnswer), and tells the user
// kCardNotAnsweringText for the last. A save (Replace) has outcomes of its own (SaveOutcome).

#include "card/CardVolume.h"
#include "card/ConfigFileWriter.h"
#include "platform/AbandonableWorker.h"
#include "platform/CardAnswer.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QObject;

// The UI text "The SD card does not answer.".
constexpr int kCardNotAnsweringText = 12023;

namespace CardFileCall {

// The question behind a call on path, for the card's check should the call be held: path's
// card, and a look at path asked afresh (its first bytes when it is a file, its folder's names
// otherwise), touching only what it owns.
CAbandonableWorker::CardQuestion QuestionAbout(const QString& path);

// Runs call, which asks the card that holds path, on a worker within `within`: its result, or
// nothing when the card did not answer in time or is silent. call owns whatever it touches (it
// may come back long after the caller gave up on it).
template <class Result>
std::optional<Result> Ask(const QString& path, std::chrono::milliseconds within, std::function<Result()> call)
{
    auto result = std::make_shared<std::optional<Result>>();
    if (!CAbandonableWorker::RunWithin(within, [result, call] { *result = call(); }, QuestionAbout(path)))
        return std::nullopt;
    return std::move(*result);
}

// Writes a whole file as WriteConfigFile does: bytes to path, syncFolder after the rename,
// mayReplace asked just before it.
using ReplaceWrite = std::function<ConfigWriteResult(const QString& path, const QByteArray& bytes,
    const std::function<int(const QByteArray&)>& syncFolder, const ReplaceCheck& mayReplace)>;

// How a save of a whole file (Replace) came out.
enum class SaveOutcome {
    Saved,        // the new file took the old one's name, durably
    Failed,       // the card answered with an error (Replaced::written says why): the old file stays
    NotAnswering, // the card did not answer before the rename, or is silent: the new file is
                  // dropped once the card lets the call go and never lands; the old one stays
    StillHeld,    // the rename had begun when the limit passed, and the card holds it: the save
                  // ends when the card answers (Replaced::held tells how)
    KeptBack,     // the card still holds an earlier save (StillHeld) that could land over this
                  // one: nothing written
};

// A save the card held past its limit once its rename had begun: it cannot be called back, and
// ends when the card lets its call go, landed (the new file whole in the old one's place) or
// failed (the rename or the folder's sync failed; the card may keep the old file).
class HeldSave {
public:
    using Ended = std::function<void(const ConfigWriteResult& written)>;

    HeldSave();
    // ended runs once, on the application's thread through its event loop, when the save has
    // ended (soon, when it has already): written.ok when the new file landed, else why not.
    // Each of several waiters (the window that saved, and what outlives it) hears the end.
    void WhenEnded(Ended ended);
    // The save's call came back with written (Replace's call, on the card's worker).
    void End(const ConfigWriteResult& written);

private:
    void Post(const Ended& ended, const ConfigWriteResult& written) const;

    QObject* const m_receiver; // lives on the application's thread, never destroyed
    std::mutex m_mutex;
    std::optional<ConfigWriteResult> m_written;
    std::vector<Ended> m_waiting;
};

struct Replaced {
    SaveOutcome outcome = SaveOutcome::NotAnswering;
    ConfigWriteResult written; // why it failed, when Failed
    std::shared_ptr<HeldSave> held; // its end to come, when StillHeld
};

// Replaces the file at path with bytes (a new file beside it, flushed, renamed over it, the
// folder synced), within `within`; first, when card is given, checks that the card found then
// is still there (else Failed with cardGone, nothing written). Whether a write the card holds
// past the limit lands is settled once, between its call about to rename and the caller giving
// up on it: NotAnswering when the caller came first; the new file is then dropped once the
// card lets the call go, and the old one stays as it was for good. StillHeld when the rename had
// begun: a rename cannot be called back, and only the card's answer tells whether it and the
// folder's sync went through. While a save held so has not come back, every later save to its
// card (path's card, CCardState::CardOf) is KeptBack, so that it cannot land over a newer file;
// saves to other cards go on. askAgain, when given, is the card's check should the write be held
// (QuestionAbout(path)'s look otherwise).
Replaced Replace(const QString& path, const QByteArray& bytes, std::chrono::milliseconds within,
    const std::optional<CardVolume>& card = std::nullopt, ReplaceWrite write = WriteConfigFile,
    CAbandonableWorker::Call askAgain = {});

} // namespace CardFileCall
