#pragma once
// The end of a session ends the program the way Close does: SIGTERM (logout, shutdown),
// SIGHUP (its terminal gone) and SIGINT (Ctrl+C) leave the event loop, with 128 + the
// signal's number, instead of killing the process on the spot; so what the program removes
// as it ends (its private map folder, its temporary files) does not stay behind.
//
// The handler only writes the signal's number into a pipe; the event loop reads it, as Qt
// asks of Unix signal handlers.

class QObject;

// Installs the handlers for the running application; false when the pipe or a handler cannot
// be set up (the signals then keep their default action).
bool EndEventLoopOnTerminationSignals(QObject* owner);
// 128 + the number of the termination signal the event loop took, 0 while none came. Leaving
// the event loop ends the loops running then, a modal dialog's (the Select Model dialog's at a
// first start) among them; the program must still end after that dialog returns rather than
// open its main window.
int TerminationSignalExitCode();
