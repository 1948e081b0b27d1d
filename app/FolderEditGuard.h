#pragma once
// Asks the card before a file dialog changes a folder on it. Qt's dialog makes a new folder
// (looking up "New Folder", "New Folder2"... first), renames and deletes on the UI thread, so a
// card that stopped answering would hold the window at the button or the context menu's item.
// New Folder (its button and the menu's item), Rename and Delete are taken from Qt's dialog
// (QtDialogRoutes.h) and passed on only once the folder shown, or the selected entries, answered;
// otherwise they are refused with the dialog's card notice.

#include <QObject>
#include <QPointer>

class QFileDialog;

class CFolderEditGuard : public QObject {
    Q_OBJECT
public:
    // The dialog owns the guard.
    explicit CFolderEditGuard(QFileDialog* dialog);

private slots:
    void NewFolder();
    void Rename();
    void Delete();

private:
    QPointer<QFileDialog> m_dialog;
};
