#pragma once
// A call on a card's file that a window waits for (Device Settings' config.bin, Device Time's
// clock file, a log and its CSV, the format dialog's look at its card, a snapshot): it runs on
// the abandonable worker (platform/AbandonableWorker.h) within a time limit of
// platform/CardTimeLimits.h, so that a card that holds it never holds the window; the caller
// learns whether the card answered, failed, or does not answer (CardAnswer), and tells the user
// kCardNotAnsweringText for the last.

#include "card/CardVolume.h"
#include "card/ConfigFileWriter.h"
#include "platform/AbandonableWorker.h"
#include "platform/CardAnswer.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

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

struct Replaced {
    CardAnswer answer = CardAnswer::NotAnswering;
    ConfigWriteResult written; // why it failed, when Failed
};

// Replaces the file at path with bytes (a new file beside it, flushed, renamed over it, the
// folder synced), within `within`; first, when card is given, checks that the card found then
// is still there (else Failed with cardGone, nothing written). Whether a write the card holds
// past the limit lands is settled once, between its call about to rename and the caller giving
// up on it: NotAnswering when the caller came first; the new file is then dropped once the
// card lets the call go, and the old one stays as it was for good. Answered (written) when the
// rename had begun: a rename cannot be called back, and the new file lands whole once the card
// answers, also when the card then holds the folder's sync. askAgain, when given, is the card's
// check should the write be held (QuestionAbout(path)'s look otherwise).
Replaced Replace(const QString& path, const QByteArray& bytes, std::chrono::milliseconds within,
    const std::optional<CardVolume>& card = std::nullopt, ReplaceWrite write = WriteConfigFile,
    CAbandonableWorker::Call askAgain = {});

} // namespace CardFileCall
