#pragma once
// Qt's own widgets keep their state in the user-scope settings of the organisation
// "QtProject": the file dialog its last folder, history, sidebar and view, by default in
// $XDG_CONFIG_HOME/QtProject.conf. The viewer changes no settings outside its own folder, so
// those are kept there too ($XDG_CONFIG_HOME/Tavo/QtProject.conf).

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// Points every user-scope settings file of the process into the program's settings folder.
// Call before the first dialog is made; a settings object made earlier keeps its file.
void KeepQtSettingsInOwnFolder();

// The folders Qt's file dialog keeps and looks at when it is made: its "Look in" history,
// its sidebar and the folder it showed last.
struct QtFileDialogFolders {
    QStringList history; // local paths
    QList<QUrl> sidebar; // "file:" stands for the computer
    QString lastVisited; // a local path, or empty
    bool operator==(const QtFileDialogFolders&) const = default;
};

// What the dialogs closed so far kept; nothing when none kept anything.
QtFileDialogFolders ReadQtFileDialogFolders();
// Replaces them, for the next dialog to find; the dialog's other state stays.
void WriteQtFileDialogFolders(const QtFileDialogFolders& folders);
