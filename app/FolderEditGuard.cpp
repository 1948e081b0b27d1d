#include "app/FolderEditGuard.h"

#include "app/QtDialogRoutes.h"

#include <QAction>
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
}

void CFolderEditGuard::NewFolder()
{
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
