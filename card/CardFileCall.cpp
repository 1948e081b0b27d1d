#include "card/CardFileCall.h"

#include "platform/CardState.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <map>
#include <utility>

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
    const std::shared_ptr<CardFileCall::HeldSave> held = std::make_shared<CardFileCall::HeldSave>();
};

bool Settle(std::atomic<Fate>& fate, Fate decision)
{
    Fate open = Fate::Open;
    return fate.compare_exchange_strong(open, decision);
}

// Saves whose rename has begun and whose call has not come back, by card: until it comes back
// such a save may still land, over whatever was saved to its card meanwhile.
class Renaming {
public:
    static void Begin(CCardState::Card card)
    {
        const std::lock_guard lock(Saves().mutex);
        ++Saves().byCard[card.device];
    }
    static void End(CCardState::Card card)
    {
        const std::lock_guard lock(Saves().mutex);
        if (--Saves().byCard[card.device] == 0)
            Saves().byCard.erase(card.device);
    }
    static bool On(CCardState::Card card)
    {
        const std::lock_guard lock(Saves().mutex);
        return Saves().byCard.count(card.device) != 0;
    }

private:
    struct Registry {
        std::mutex mutex;
        std::map<std::uint64_t, int> byCard;
    };
    // Never destroyed: a held save's call may come back while the process ends.
    static Registry& Saves()
    {
        static Registry* registry = new Registry;
        return *registry;
    }
};

// What a write's call does once it is over, however it ends (it may throw): a rename it began
// no longer counts as under way, and whoever waits for its end learns it.
class CallEnd {
public:
    CallEnd(WriteState& state, CCardState::Card card) : m_state(state), m_card(card) {}
    ~CallEnd()
    {
        if (m_state.fate.load() == Fate::Replacing)
            Renaming::End(m_card);
        m_state.held->End(m_state.written);
    }
    CallEnd(const CallEnd&) = delete;
    CallEnd& operator=(const CallEnd&) = delete;

private:
    WriteState& m_state;
    const CCardState::Card m_card;
};

// The object through which a held save's end reaches the application's thread. Never
// destroyed: the save's call may come back while the program ends.
QObject* ApplicationThreadReceiver()
{
    static QObject* const receiver = [] {
        auto* object = new QObject;
        if (const QCoreApplication* application = QCoreApplication::instance())
            object->moveToThread(application->thread());
        return object;
    }();
    return receiver;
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

HeldSave::HeldSave() : m_receiver(ApplicationThreadReceiver()) {}

void HeldSave::WhenEnded(Ended ended)
{
    std::unique_lock lock(m_mutex);
    if (!m_written) {
        m_waiting.push_back(std::move(ended));
        return;
    }
    const ConfigWriteResult written = *m_written;
    lock.unlock();
    Post(ended, written);
}

void HeldSave::End(const ConfigWriteResult& written)
{
    std::unique_lock lock(m_mutex);
    m_written = written;
    const std::vector<Ended> waiting = std::exchange(m_waiting, {});
    lock.unlock();
    for (const Ended& ended : waiting)
        Post(ended, written);
}

void HeldSave::Post(const Ended& ended, const ConfigWriteResult& written) const
{
    QMetaObject::invokeMethod(m_receiver, [ended, written] { ended(written); }, Qt::QueuedConnection);
}

CAbandonableWorker::CardQuestion QuestionAbout(const QString& path)
{
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    return {name.toStdString(), [name] { AskAgain(name); }};
}

Replaced Replace(const QString& path, const QByteArray& bytes, std::chrono::milliseconds within,
    const std::optional<CardVolume>& card, ReplaceWrite write, CAbandonableWorker::Call askAgain)
{
    const CCardState::Card onCard = CCardState::CardOf(QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString());
    if (Renaming::On(onCard))
        return {SaveOutcome::KeptBack, {}, nullptr};
    auto state = std::make_shared<WriteState>();
    const auto call = [state, path, bytes, card, write, onCard] {
        const CallEnd end(*state, onCard);
        // A card pulled since it was found can leave its mount-point folder behind on the
        // system disk, where the card's file must not land.
        if (card && !card->StillThere()) {
            state->written.cardGone = true;
            state->written.errorCode = ENODEV;
            state->written.errorText = CardGoneMessage(QString(), *card);
            return;
        }
        state->written = write(path, bytes, SyncFolder, [state, onCard] {
            // Counted before the caller can learn that the rename won, so that no save it
            // lets start next can miss it.
            Renaming::Begin(onCard);
            if (Settle(state->fate, Fate::Replacing))
                return true;
            Renaming::End(onCard);
            return false;
        });
    };
    CAbandonableWorker::CardQuestion question = QuestionAbout(path);
    if (askAgain)
        question.again = std::move(askAgain);
    // Let go in its rename, the save is the card's to finish: that alone makes no card silent,
    // so that what is asked of the card meanwhile is told by its own answer (a dialog opening
    // on the card, a second save kept back rather than refused as if nobody answered).
    question.finishingSave = [state] {
        Settle(state->fate, Fate::GivenUp);
        return state->fate.load() == Fate::Replacing;
    };
    if (CAbandonableWorker::RunWithin(within, call, std::move(question)))
        return {state->written.ok ? SaveOutcome::Saved : SaveOutcome::Failed, state->written, nullptr};
    Settle(state->fate, Fate::GivenUp);
    if (state->fate.load() != Fate::Replacing)
        return {SaveOutcome::NotAnswering, {}, nullptr};
    return {SaveOutcome::StillHeld, {}, state->held};
}

} // namespace CardFileCall
