/*
 * Takes the dialog's New Folder, Rename and Delete, and the list's name commits, away from Qt's
 * private slots, and invokes those slots by name only once PathsAnswer accepts the paths involved.
 * Drops onto any item view are swallowed by the event filter. Only the children found when the
 * constructor runs are rewired.
 */
#include "app/FolderEditGuard.h"

#include "app/QtDialogRoutes.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>

CFolderEditGuard::CFolderEditGuard(QFileDialog* dialog) : QObject(dialog), m_dialog(dialog)
{
    // New Folder's button and the context menu's items; Delete is also a key of both views.
    TakeQtRoutes<QToolButton>(dialog, &QToolButton::clicked, SLOT(_q_createDirectory()), this, &CFolderEditGuard::NewFolder);
    TakeQtRoutes<QAction>(dialog, &QAction::triggered, SLOT(_q_createDirectory()), this, &CFolderEditGuard::NewFolder);
    TakeQtRoutes<QAction>(dialog, &QAction::triggered, SLOT(_q_renameCurrent()), this, &CFolderEditGuard::Rename);
    TakeQtRoutes<QAction>(dialog, &QAction::triggered, SLOT(_q_deleteCurrent()), this, &CFolderEditGuard::Delete);
    TakeQtRoutes<QShortcut>(dialog, &QShortcut::activated, SLOT(_q_deleteCurrent()), this, &CFolderEditGuard::Delete);
    for (auto* view : dialog->findChildren<QAbstractItemView*>()) {
        // Drag and drop events reach a scroll area's viewport, not the view, so the filter sits
        // there.
        view->viewport()->installEventFilter(this); // drops
        // A name edited in the list reaches the model through the view's commitData slot.
        QAbstractItemDelegate* delegate = view->itemDelegate();
        // Disconnect reports true only when the direct connection existed, so a guarded route is
        // added only where the unguarded one was removed and a commit never reaches the view
        // twice.
        if (delegate && QObject::disconnect(delegate, SIGNAL(commitData(QWidget*)), view, SLOT(commitData(QWidget*))))
            connect(delegate, &QAbstractItemDelegate::commitData, this,
                    [this, view = QPointer<QAbstractItemView>(view)](QWidget* editor) {
                        // The delegate can outlive its view; a commit after the view is gone does
                        // nothing.
                        if (view)
                            CommitName(view, editor);
                    });
    }
}

void CFolderEditGuard::NewFolder()
{
    // A new folder is made in the folder shown, so only that one is asked.
    if (m_dialog && PathsAnswer(*m_dialog, {m_dialog->directory().absolutePath()}))
        QMetaObject::invokeMethod(m_dialog, "_q_createDirectory");
}

void CFolderEditGuard::Rename()
{
    if (m_dialog && PathsAnswer(*m_dialog, SelectedPaths(*m_dialog)))
        QMetaObject::invokeMethod(m_dialog, "_q_renameCurrent");
}

void CFolderEditGuard::Delete()
{
    if (m_dialog && PathsAnswer(*m_dialog, SelectedPaths(*m_dialog)))
        QMetaObject::invokeMethod(m_dialog, "_q_deleteCurrent");
}

void CFolderEditGuard::CommitName(QAbstractItemView* view, QWidget* editor)
{
    // The entry being renamed is the view's current one, as a full path.
    const QString entry = view->currentIndex().data(QFileSystemModel::FilePathRole).toString();
    QStringList paths {entry};
    // With a line edit, the new name in the same folder is asked too: "/card/a.txt" edited to
    // "b.txt" asks "/card/a.txt" and "/card/b.txt".
    if (const auto* name = qobject_cast<QLineEdit*>(editor); name && !entry.isEmpty())
        paths << QFileInfo(entry).dir().filePath(name->text());
    // Refused, the edit is never committed and the entry keeps its name.
    if (m_dialog && PathsAnswer(*m_dialog, paths))
        QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget*, editor));
}

bool CFolderEditGuard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // An ignored DragEnter means the drag is not accepted here, and returning true keeps the
        // view from handling any of the three.
        event->ignore();
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}
