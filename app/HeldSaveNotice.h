#pragma once
// What a window tells the user of a save that the card still holds (CardFileCall::Replace's
// StillHeld): to keep the card in, as the save has not ended; and, once the card lets the held
// save go, how it ended: saved, or not and why. Until then the window neither closes nor
// counts as saved on its account. A later save kept back behind it (KeptBack) was not saved:
// the user is told to save again once the card has finished.

#include "card/CardFileCall.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

// The UI texts: "The SD card has not finished saving. ...", "%1 was saved." and "%1 could not
// be saved: %2 ..." (%1 the file, %2 why), and "The SD card is still finishing an earlier save,
// so nothing was saved. ..." (a save kept back).
constexpr int kCardHoldsSaveText = 12029;
constexpr int kHeldSaveLandedText = 12030;
constexpr int kHeldSaveFailedText = 12031;
constexpr int kSaveKeptBackText = 12032;

// Tells the user, over owner, that the card holds the save held to path, and how it ended once
// it does: in place of that notice when it is still open, else over owner while it lives, with
// the caption owner gives now; then runs ended (while owner lives) with whether the new file
// landed.
void TellCardHoldsSave(QWidget* owner, const QString& path, const std::shared_ptr<CardFileCall::HeldSave>& held,
                       std::function<void(bool landed)> ended = {});

// Tells the user, over owner, that a save was kept back behind one the card still holds:
// nothing was written.
void TellSaveKeptBack(QWidget* owner);
