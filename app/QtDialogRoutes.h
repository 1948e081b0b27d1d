#pragma once
// Qt's file dialog looks at the file system on the UI thread in private slots that its widgets'
// signals reach (a folder entered, a name typed or selected, New Folder, Accept...), so a card
// that stopped answering would hold the window there. The dialog's guards take each such route
// over: the signal is disconnected from Qt's slot and reaches the guard's own, which asks the
// paths Qt's slot will look at on abandonable workers first and calls Qt's slot only once they
// answered. One that does not answer is refused with the dialog's card notice.

#include <QFileDialog>
#include <QStringList>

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

// Whether every path answered (AskPaths).
bool PathsAnswer(QFileDialog& dialog, const QStringList& paths);

// The paths of the files and folders selected in the dialog's list.
QStringList SelectedPaths(const QFileDialog& dialog);
