#pragma once
// Where the program's file dialogs start: in the folder the user last opened with the main
// window's Open button (the recordings' card, as a rule), or in the home folder while none was
// opened, or when it is gone or does not answer (CFileDialog asks it). Never in the folder the
// program was started from, where a dialog answered with Enter would leave config.bin or a
// clock file among unrelated files.
//
// The Open button's folder browser records the folder in tavo.ini under kOpenFolderKey, so
// it holds across restarts; every dialog asks here.

#include <QString>

extern const QString kOpenFolderKey; // "openfolder"

// The folder last recorded under an ini key; empty when none was.
QString ReadIniFolder(const QString& key);

// The folder a file dialog is to start in: the one Open recorded (an absolute path), else the
// home folder. It is not looked at here, on the UI thread; CFileDialog asks it first.
QString DialogStartFolder();
