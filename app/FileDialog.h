#pragma once
// Every file dialog of the program is made here, never as a QFileDialog of its own, so that
// none can hold the window on a card that has stopped answering.
//
// Made, Qt's file dialog looks on the UI thread at the folder it starts in and at each folder
// above it, and at the folders it keeps in QtProject.conf (the "Look in" history, the sidebar),
// and lists on a thread of its own, which its closing waits for, its start folder and first
// the last folder of any dialog (kept for the process and in QtProject.conf). So before it is
// made, those folders are asked on abandonable workers, all at the same time within
// kFileDialogCheckLimit: the first start folder that answers is taken, else the home folder,
// and the dialog says so when a folder before it did not answer (a user taking the home folder
// for the card's would save there), or when a link in the folder it shows leads to a card that
// does not answer (its listing waits there: ~/dashcam leaves home empty meanwhile); history
// and sidebar entries that do not answer are dropped from Qt's state before the dialog reads
// it, and the last folder becomes the start folder. As it goes, a dialog clears the process's last folder without listing anything more and is
// kept, hidden, instead of destroyed: Qt's model would wait for its listing thread, which may
// wait for a card. It is destroyed with a later dialog's check, once every folder its model
// listed, the folder it showed, the mount points it looked at, and each link in a folder it
// listed that may lead to a card (its listing thread looks up where each entry leads:
// ~/dashcam), answer; never while one of them does not.
//
// Qt's dialog also looks on the UI thread at each folder it goes into, at each name typed in its
// name field or selected in its list, at the names it accepts, and at the folder it makes a new
// folder in or renames or deletes in, each from a private slot its widgets' signals reach:
// CFolderNavigationGuard, CTypedPathGuard and CFolderEditGuard take every such route over
// (QtDialogRoutes.h), ask the paths first and refuse, with the card notice, one that does not
// answer. The name field's completion follows only a text that answered, and its list goes
// with the dialog. Nothing dropped onto the dialog is taken (CFolderEditGuard).
// And it tells listed files' kinds by their names only.
//
// It is always Qt's own dialog: a desktop's dialog would keep folders of its own, unasked.

#include "platform/CardTimeLimits.h"

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class QWidget;

inline constexpr std::chrono::milliseconds kFileDialogCheckLimit = CardTimeLimits::kFolderCheck;

class CFileDialog {
public:
    // startFolders: where to start, best first.
    CFileDialog(QWidget* owner, const QStringList& startFolders, const QString& nameFilter = QString());
    ~CFileDialog();
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    QFileDialog* operator->() const { return m_dialog.get(); }
    QFileDialog& operator*() const { return *m_dialog; }

    // The folder it started in: the first of startFolders that answered, else the home folder.
    const QString& StartFolder() const { return m_startFolder; }

    // The first selected file or folder when the user accepted the dialog; empty when cancelled.
    QString Run();

private:
    QString m_startFolder;
    std::unique_ptr<QFileDialog> m_dialog;
};
