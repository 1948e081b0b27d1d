#include "card/CardFileCall.h"


#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Who settles a write's fate first: its call, about to rename, or the caller, giving up on it.
enum class Fate { Open, Replacing, GivenUp };

// What a write's call hands back; it owns it, as it may outlive the caller.
struct WriteState {
    std::atomic<Fate> fate {Fate::Open};
    ConfigWriteResult written;
};

bool Settle(std::atomic<Fate>& fate, Fate decision)
{
    Fate open = Fate::Open;
    return fate.compare_exchange_strong(open, decision);
}

void AskAgain(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat status {};
    if (fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        char page[512];
        [[maybe_unused]] const ssize_t got = ::read(fd, page, sizeof page);
        ::close(fd);
        return;
    }
    if (fd >= 0)
        ::close(fd);
    const QByteArray folder = fd >= 0 ? path : QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
    if (DIR* listing = ::opendir(folder.constData())) {
        ::readdir(listing);
        ::closedir(listing);
    }
}

} // namespace

namespace CardFileCall {

CAbandonableWorker::CardQuestion QuestionAbout(const QString& path)
{
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    return {name.toStdString(), [name] { AskAgain(name); }};
}

Replaced Replace(const QString& path, const QByteArray& bytes, std::chrono::milliseconds within,
    const std::optional<CardVolume>& card, ReplaceWrite write, CAbandonableWorker::Call askAgain)
{
    auto state = std::make_shared<WriteState>();
    const auto call = [state, path, bytes, card, write] {
        // A card pulled since it was found can leave its mount-point folder behind on the
        // system disk, where the card's file must not land.
        if (card && !card->StillThere()) {
            state->written.cardGone = true;
            state->written.errorCode = ENODEV;
            state->written.errorText = CardGoneMessage(QString(), *card);
            return;
        }
        state->written = write(path, bytes, SyncFolder, [state] { return Settle(state->fate, Fate::Replacing); });
    };
    CAbandonableWorker::CardQuestion question = QuestionAbout(path);
    if (askAgain)
        question.again = std::move(askAgain);
    if (CAbandonableWorker::RunWithin(within, call, std::move(question)))
        return {state->written.ok ? CardAnswer::Answered : CardAnswer::Failed, state->written};
    if (Settle(state->fate, Fate::GivenUp))
        return {CardAnswer::NotAnswering, {}};
    // The rename had begun: the new file lands once the card answers, as the user is told.
    ConfigWriteResult written;
    written.ok = true;
    return {CardAnswer::Answered, written};
}

} // namespace CardFileCall
