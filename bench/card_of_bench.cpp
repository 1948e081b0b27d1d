// The time of the card's state finding the card of a path (CCardState::CardOf), which every
// call on a card does before it starts (a card file's read among them) and the players' clock
// polls: for a file on the local disk and for one reached through a link, each path a few
// folders deep (median, fastest and slowest of the rounds, per call).
//
//   card_of_bench [--calls 10000] [--rounds 9]

#include "platform/CardState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

int Option(const QStringList& arguments, const QString& name, int fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt() : fallback;
}

// Nanoseconds per CardOf of path, over calls calls, for each of rounds rounds, sorted.
std::vector<double> Measure(const std::string& path, int calls, int rounds)
{
    std::vector<double> perCall;
    std::uint64_t seen = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i)
            seen += CCardState::CardOf(path).device;
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        perCall.push_back(took.count() / calls);
    }
    std::sort(perCall.begin(), perCall.end());
    if (seen == 0)
        std::puts("(every path on device 0)");
    return perCall;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int calls = Option(arguments, "--calls", 10000);
    const int rounds = std::max(1, Option(arguments, "--rounds", 9));
    QTemporaryDir base;
    const QString file = base.filePath("media/user/CARD/DCIM/Front/a.mp4");
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile(file).open(QIODevice::WriteOnly);
    const std::string top = QFile::encodeName(base.path()).toStdString();
    QDir().mkpath(base.filePath("home"));
    if (::symlink((top + "/media/user/CARD").c_str(), (top + "/home/dashcam").c_str()) != 0) {
        std::perror("symlink");
        return 1;
    }
    const struct {
        const char* what;
        std::string path;
    } paths[] = {
        {"a file", QFile::encodeName(file).toStdString()},
        {"through a link", top + "/home/dashcam/DCIM/Front/a.mp4"},
    };
    for (const auto& p : paths) {
        const std::vector<double> perCall = Measure(p.path, calls, rounds);
        std::printf("CardOf %-16s median %7.0f ns, fastest %7.0f ns, slowest %7.0f ns (%d calls x %d rounds)\n", p.what,
                    perCall[perCall.size() / 2], perCall.front(), perCall.back(), calls, rounds);
    }
    return 0;
}
