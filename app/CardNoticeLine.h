#pragma once
// The line under a file dialog's name field that says why the dialog cannot show or take a
// folder or path on a card: shown when the dialog refuses a folder or a typed path on a card that
// did not answer in time, or gave up the card's folder to start in. A refusal the user does not
// see looks like a dialog that ignores the click, or like a home folder that is the card; the
// line says which it is. It stands until the dialog takes a folder or path on a card that answers.

#include <QStringList>

class QFileDialog;

// What the line says.
enum class CardNotice {
    None,          // nothing: every path asked answered
    NotAnswering,  // "The SD card does not answer."
    FinishingSave, // the card still holds a save in its rename: that, not a silent card, is why
};

// The notice for paths that did not answer: FinishingSave when one lies on a card that holds a
// save let go in its rename (CCardState::FinishingSave), else NotAnswering; None for no path.
CardNotice NoticeFor(const QStringList& unanswered);

// Shows notice (None hides the line).
void ShowCardNotice(QFileDialog& dialog, CardNotice notice);
