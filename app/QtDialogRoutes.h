#pragma once
// Qt's file dialog looks at the file system on the UI thread in private slots that its widgets'
// signals reach (a folder entered, a name typed or selected, New Folder, Accept...), so a card
// that stopped answering would hold the window there. The dialog's guards take each such route
// over: the signal is disconnected from Qt's slot and reaches the guard's own, which asks the
// paths Qt's slot will look at on abandonable workers first and calls Qt's slot only once they
// answered. One that does not answer is refused with the dialog's card notice.

#include "app/FolderAnswers.h"

#include <QFileDialog>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// Disconnects every signal of sender from Qt's slot of the dialog (a SLOT() string); true when
// one reached it.
bool TakeQtRoute(QObject* sender, QFileDialog* dialog, const char* qtSlot);

// Takes qtSlot from every Sender among the dialog's widgets and objects (its buttons, its
// shortcuts, its context menu's items...) whose signals reach it: their signal calls go of
// guard instead.
template <class Sender, class Signal, class Guard, class Go>
void TakeQtRoutes(QFileDialog* dialog, Signal signal, const char* qtSlot, Guard* guard, Go go)
{
    for (Sender* sender : dialog->findChildren<Sender*>())
        if (TakeQtRoute(sender, dialog, qtSlot))
            QObject::connect(sender, signal, guard, go);
}

// Whether a clean absolute path may wait on a card: its card (CCardState::CardOf, which follows
// links as the kernel's cache knows them: ~/dashcam -> /media/card) is not the root's file
// system's. A path whose card is not known counts as one.
bool MayWaitOnACard(const QString& path);

// For each path, whether it answered: those that may wait on a card (MayWaitOnACard) are asked
// all at once within kFileDialogCheckLimit, the others answer at once. The
// dialog's card notice shows when one did not answer, and goes when the card's paths all did.
std::vector<bool> AskPaths(QFileDialog& dialog, const QStringList& paths);

// AskPaths' question asked without waiting for the card: it starts now, and the dialog goes on
// meanwhile, the user's keys reaching it at once; its answer, looked for later (a timer), carries
// the route on once it came, instead of a wait that turns the window's events inside the call
// and holds the user's input back. Paths that may not wait on a
// card answer at once, unasked. Dropped before it answered, its answer is dropped with it.
class CPathsQuestion {
public:
    explicit CPathsQuestion(const QStringList& paths);
    ~CPathsQuestion();
    CPathsQuestion(const CPathsQuestion&) = delete;
    CPathsQuestion& operator=(const CPathsQuestion&) = delete;

    // Without waiting: none while a path asked has not answered within kFileDialogCheckLimit;
    // then whether every path answered.
    std::optional<bool> Answer();
    // Once answered, the dialog's card notice for the answer, as AskPaths shows it.
    void ShowNotice(QFileDialog& dialog);

private:
    std::vector<FolderQuestion> m_questions; // the paths that may wait on a card
    std::unique_ptr<CFolderQuestionsAsked> m_asked; // none when no path may
};

// Whether every path answered (AskPaths).
bool PathsAnswer(QFileDialog& dialog, const QStringList& paths);

// The paths of the files and folders selected in the dialog's list.
QStringList SelectedPaths(const QFileDialog& dialog);
