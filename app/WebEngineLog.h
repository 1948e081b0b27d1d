#pragma once
// The web engine that draws the map writes to the terminal on its own: its browser and graphics
// processes log every step they take and every GL context they could not make (a machine
// without graphics acceleration, a virtual display), Qt's side of it describes the graphics
// context, and the page's scripts their console. None of it is for the user, who would take it
// for a fault: in ordinary use nothing of it reaches the terminal. It is the map's debug log
// (category "tavo.map"): with QT_LOGGING_RULES="tavo.map.debug=true" the engine logs as it does
// by default, Qt's lines show, and the page's console comes as tavo.map's debug lines.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMap)

// Call before the application object. Unless the map's debug log is asked for, or the user
// chose the engine's log level in QTWEBENGINE_CHROMIUM_FLAGS, keeps the engine's own processes
// to fatal errors (--log-level=3, added to the flags); and keeps Qt's description of the engine's
// graphics context (qt.webenginecontext) out of the log, where no rule of the user's says
// otherwise. True when it quieted the engine.
bool QuietWebEngineLog();
