/*
 * Turns SIGTERM, SIGHUP and SIGINT into an exit of the Qt event loop: the handler writes the
 * signal number into one end of a socket pair, and a socket notifier on the other end reads it
 * inside the event loop and exits with 128 plus that number.
 */
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};
int g_exitCode = 0; // the event loop's thread only

void WriteSignalToPipe(int signalNumber)
{
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // Nothing more can be done about a full pipe here: a signal is already on its way.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &number, 1);
}

} // namespace

bool EndEventLoopOnTerminationSignals(QObject* owner)
{
    if (g_signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0)
        return false;
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        unsigned char number = 0;
        if (::read(g_signalPipe[1], &number, 1) == 1) {
            // SIGTERM (15) gives 143, SIGINT (2) gives 130.
            g_exitCode = 128 + number;
            QCoreApplication::exit(g_exitCode);
        }
    });
    struct sigaction action = {};
    action.sa_handler = WriteSignalToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool installed = true;
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT})
        installed = ::sigaction(signalNumber, &action, nullptr) == 0 && installed;
    return installed;
}

int TerminationSignalExitCode()
{
    return g_exitCode;
}
