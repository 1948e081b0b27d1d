#pragma once
// Asks the card before a file dialog changes a folder on it. Qt's dialog makes a new folder
// (looking up "New Folder", "New Folder2"... first), renames and deletes on the UI thread, so a
// card that stopped answering would hold the window at the button or the context menu's item.
// New Folder (its button and the menu's item), Rename, Delete and a name edited in the list
// (Rename, or F2 on an entry, then Enter: the list's model renames as the edit is committed) are
// taken from Qt's dialog (QtDialogRoutes.h) and passed on only once the folder shown, or the
// entries, answered; otherwise they are refused with the dialog's card notice.
//
// Files dropped onto the dialog (its list, its folders, its sidebar) are refused, whatever the
// card does: Qt's model moves or copies them on the UI thread, reading a whole recording across
// file systems, and the sidebar looks a dragged path up as it passes over it.

#include <QObject>
#include <QPointer>

class QAbstractItemView;
class QFileDialog;
class QWidget;

class CFolderEditGuard : public QObject {
    Q_OBJECT
public:
    // The dialog owns the guard.
    explicit CFolderEditGuard(QFileDialog* dialog);

    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void NewFolder();
    void Rename();
    void Delete();

private:
    // The name edited in view's editor is committed (renaming the entry) once the entry and
    // the new name answer.
    void CommitName(QAbstractItemView* view, QWidget* editor);

    QPointer<QFileDialog> m_dialog;
};
