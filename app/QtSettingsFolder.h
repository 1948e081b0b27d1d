#pragma once
// Qt's own widgets keep their state in the user-scope settings of the organisation
// "QtProject": the file dialog its last folder, history, sidebar and view, by default in
// $XDG_CONFIG_HOME/QtProject.conf. The viewer changes no settings outside its own folder, so
// those are kept there too ($XDG_CONFIG_HOME/Tavo/QtProject.conf).

// Points every user-scope settings file of the process into the program's settings folder.
// Call before the first dialog is made; a settings object made earlier keeps its file.
void KeepQtSettingsInOwnFolder();
