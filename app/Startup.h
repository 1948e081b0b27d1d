#pragma once
// The process entry: the single-instance guard, the application object and the main routine.
// A second start while the viewer runs returns 0 at once, without a window or a message.

#include "MainRoutine.h"

extern const QString kInstanceLockName; // "TAVO_INSTANCE"

int TavoMain(int argc, char** argv, const MainWindowFactory& createMainWindow);
