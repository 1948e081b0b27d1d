#include "app/FolderAnswers.h"

#include "platform/AbandonableWorker.h"
#include "platform/CardState.h"

#include <QDir>
#include <QFile>

#include <dirent.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace {

std::atomic<FolderStatCall> g_statCall {nullptr};

int StatPath(const char* path, struct stat* attributes)
{
    const FolderStatCall call = g_statCall.load();
    return call ? call(path, attributes) : ::stat(path, attributes);
}

// The kind of file at path (S_IFDIR, S_IFREG...); 0 when it cannot be looked at.
mode_t KindOf(const std::string& path)
{
    struct stat attributes {};
    return StatPath(path.c_str(), &attributes) == 0 ? attributes.st_mode & S_IFMT : 0;
}

// The path and each folder above it, from the top, as a file dialog looks at them.
std::vector<std::string> PathAndAncestors(const QString& path)
{
    std::vector<std::string> chain;
    QString folder = QDir::cleanPath(path);
    for (;;) {
        chain.insert(chain.begin(), QFile::encodeName(folder).toStdString());
        const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            break;
        folder.truncate(slash);
    }
    if (chain.front() != "/")
        chain.insert(chain.begin(), "/");
    return chain;
}

bool FirstEntryAnswers(const std::string& path)
{
    DIR* folder = ::opendir(path.c_str());
    if (!folder)
        return false;
    errno = 0;
    const bool answered = ::readdir(folder) != nullptr || errno == 0;
    ::closedir(folder);
    return answered;
}

// A question on a card, as it goes on its worker.
struct HeldQuestion {
    // What a question given up on holds back until it comes back.
    enum class Holds {
        Nothing,   // not given up on, or back
        Card,      // every later question on its card
        PathAlone, // a later question on the same path only
    };
    CCardState::Card card;
    std::string path;      // the path asked
    bool started = false;  // its look-up began
    bool returned = false; // and came back
    Holds holds = Holds::Nothing;
};

// The questions given up on while their card held them. A card answers its calls in turn, so a
// new question would wait behind one held past the limit (a user typing a path into a card that
// stopped would wait the limit at every key): the card counts until the question comes back.
// Not so a card that still holds a save in its rename: the system keeps the rename's folder
// still and the card answers the rest, so there a question held holds back only its own path,
// and the card's other folders are asked as they answer now. Any thread.
class CHeldQuestions {
public:
    // Whether the path is held back: its own question, or one on its card, or on the card of a
    // folder above it (a name the system does not know yet below a card's folder is a card of
    // its own until looked up: its folder's is the card it waits on). The root's file system is
    // never taken for such a card: a question it kept long (a busy disk) would refuse every path
    // for as long.
    static bool HoldsAny(const std::vector<std::string>& pathAndAncestors)
    {
        const CCardState::Card root = CCardState::CardOf("/");
        std::vector<CCardState::Card> cards;
        for (const std::string& path : pathAndAncestors)
            if (const CCardState::Card card = CCardState::CardOf(path); !(card == root))
                cards.push_back(card);
        const std::lock_guard lock(Mutex());
        return Paths().count(pathAndAncestors.back()) > 0
            || std::any_of(cards.begin(), cards.end(), [](const CCardState::Card& card) { return Cards().count(card.device) > 0; });
    }
    static void Started(HeldQuestion& question)
    {
        const std::lock_guard lock(Mutex());
        question.started = true;
    }
    static void Returned(HeldQuestion& question)
    {
        const std::lock_guard lock(Mutex());
        question.returned = true;
        switch (std::exchange(question.holds, HeldQuestion::Holds::Nothing)) {
        case HeldQuestion::Holds::Nothing:
            break;
        case HeldQuestion::Holds::Card:
            Cards().erase(Cards().find(question.card.device));
            break;
        case HeldQuestion::Holds::PathAlone:
            Paths().erase(Paths().find(question.path));
            break;
        }
    }
    // Its caller gave up on it: it counts while its look-up is under way (one that never began,
    // the card being silent, holds nothing).
    static void GivenUp(HeldQuestion& question)
    {
        const bool finishingSave = CCardState::FinishingSave(question.path);
        const std::lock_guard lock(Mutex());
        if (!question.started || question.returned || question.holds != HeldQuestion::Holds::Nothing)
            return;
        if (finishingSave) {
            question.holds = HeldQuestion::Holds::PathAlone;
            Paths().insert(question.path);
        } else {
            question.holds = HeldQuestion::Holds::Card;
            Cards().insert(question.card.device);
        }
    }

private:
    // Never destroyed: a question may come back as the process ends.
    static std::mutex& Mutex()
    {
        static auto* mutex = new std::mutex;
        return *mutex;
    }
    static std::multiset<std::uint64_t>& Cards()
    {
        static auto* cards = new std::multiset<std::uint64_t>;
        return *cards;
    }
    static std::multiset<std::string>& Paths()
    {
        static auto* paths = new std::multiset<std::string>;
        return *paths;
    }
};

// The entries of folder that are symbolic links, by their full paths.
std::vector<std::string> LinksOf(const std::string& folder)
{
    std::vector<std::string> links;
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return links;
    const std::string prefix = folder == "/" ? folder : folder + '/';
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat attributes {};
        const bool link = entry->d_type == DT_LNK
            || (entry->d_type == DT_UNKNOWN && ::lstat((prefix + name).c_str(), &attributes) == 0 && S_ISLNK(attributes.st_mode));
        if (link)
            links.push_back(prefix + name);
    }
    ::closedir(listing);
    return links;
}

} // namespace

std::vector<std::optional<QStringList>> LinksIn(const QStringList& folders, std::chrono::milliseconds within)
{
    std::vector<std::shared_ptr<std::vector<std::string>>> found;
    std::vector<CAbandonableWorker::CardCall> calls;
    for (const QString& folder : folders) {
        auto links = std::make_shared<std::vector<std::string>>();
        found.push_back(links);
        const std::string path = QFile::encodeName(QDir::cleanPath(folder)).toStdString();
        CAbandonableWorker::Call call = [links, path] { *links = LinksOf(path); };
        calls.push_back({call, {path, [path] { LinksOf(path); }}});
    }
    const std::vector<bool> answered = CAbandonableWorker::RunEachWithin(within, std::move(calls));
    std::vector<std::optional<QStringList>> result;
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (!answered[i]) {
            result.emplace_back();
            continue;
        }
        QStringList links;
        for (const std::string& link : *found[i])
            links << QFile::decodeName(QByteArray::fromStdString(link));
        result.emplace_back(links);
    }
    return result;
}

std::vector<bool> FoldersThatAnswer(const std::vector<FolderQuestion>& questions, std::chrono::milliseconds within)
{
    std::vector<std::shared_ptr<std::atomic<bool>>> isFolder;
    std::vector<CAbandonableWorker::CardCall> calls;
    std::vector<std::optional<std::size_t>> callOf; // for each question, its call
    std::vector<std::shared_ptr<HeldQuestion>> asked; // for each call, its question
    for (const FolderQuestion& question : questions) {
        auto answer = std::make_shared<std::atomic<bool>>(false);
        isFolder.push_back(answer);
        if (!QDir::isAbsolutePath(question.path)) {
            callOf.emplace_back();
            continue; // relative to wherever the program was started: never a dialog's folder
        }
        const std::vector<std::string> chain = PathAndAncestors(question.path);
        auto held = std::make_shared<HeldQuestion>(HeldQuestion {CCardState::CardOf(chain.back()), chain.back()});
        if (CHeldQuestions::HoldsAny(chain)) {
            callOf.emplace_back();
            continue;
        }
        CAbandonableWorker::Call lookUp = [answer, chain, ask = question.ask] {
            using Ask = FolderQuestion::Ask;
            for (std::size_t i = 0; i + 1 < chain.size(); ++i)
                if (KindOf(chain[i]) != S_IFDIR) {
                    *answer = ask == Ask::Answers;
                    return;
                }
            const mode_t kind = KindOf(chain.back());
            switch (ask) {
            case Ask::File:
                *answer = kind == S_IFREG;
                break;
            case Ask::Folder:
                *answer = kind == S_IFDIR;
                break;
            case Ask::ListedFolder:
                *answer = kind == S_IFDIR && FirstEntryAnswers(chain.back());
                break;
            case Ask::Answers:
                if (kind == S_IFDIR)
                    FirstEntryAnswers(chain.back());
                *answer = true;
                break;
            }
        };
        CAbandonableWorker::Call call = [held, lookUp] {
            CHeldQuestions::Started(*held);
            lookUp();
            CHeldQuestions::Returned(*held);
        };
        // The same look-up asked again is the card's check: it only writes its own answer.
        callOf.emplace_back(calls.size());
        asked.push_back(held);
        calls.push_back({call, {chain.back(), lookUp}});
    }
    const std::vector<bool> answered = CAbandonableWorker::RunEachWithin(within, std::move(calls));
    for (std::size_t i = 0; i < asked.size(); ++i)
        if (!answered[i])
            CHeldQuestions::GivenUp(*asked[i]);
    std::vector<bool> result;
    for (std::size_t i = 0; i < questions.size(); ++i)
        result.push_back(callOf[i] && answered[*callOf[i]] && isFolder[i]->load());
    return result;
}

void SetFolderStatCall(FolderStatCall call)
{
    g_statCall = call;
}
