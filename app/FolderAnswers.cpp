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
#include <map>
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

// What one look-up of a path found; each question asked of the path is told from it.
struct PathFound {
    bool aboveAreFolders = false; // each folder above it is one
    mode_t kind = 0;              // its own kind (S_IFDIR...), 0 when it could not be looked at
    bool listed = false;          // a folder that told its first entries, when they were asked
};

bool NeedsListing(FolderQuestion::Ask ask)
{
    return ask == FolderQuestion::Ask::ListedFolder || ask == FolderQuestion::Ask::Answers;
}

// Looks at a path as a file dialog does: each folder above it, then the path, then, when asked
// and it is a folder, its first entries.
void LookUp(const std::vector<std::string>& chain, bool list, PathFound& found)
{
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        if (KindOf(chain[i]) != S_IFDIR)
            return;
    found.aboveAreFolders = true;
    found.kind = KindOf(chain.back());
    if (found.kind == S_IFDIR && list)
        found.listed = FirstEntryAnswers(chain.back());
}

// The answer to a question of a path that answered in time.
bool Tells(const PathFound& found, FolderQuestion::Ask ask)
{
    switch (ask) {
    case FolderQuestion::Ask::File:
        return found.aboveAreFolders && found.kind == S_IFREG;
    case FolderQuestion::Ask::Folder:
        return found.aboveAreFolders && found.kind == S_IFDIR;
    case FolderQuestion::Ask::ListedFolder:
        return found.aboveAreFolders && found.kind == S_IFDIR && found.listed;
    case FolderQuestion::Ask::Answers:
        return true;
    }
    return false;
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

namespace {

// The look-ups that answer a batch of questions: one for each path, however many questions name
// it (a card answers one request at a time, so a path asked twice would cost a slow card twice
// the time within the one limit), none for a path held back (CHeldQuestions); and, once the
// calls answered or were let go, what they tell each question.
class CFolderLookUps {
public:
    explicit CFolderLookUps(const std::vector<FolderQuestion>& questions) : m_questions(questions)
    {
        std::map<std::string, std::size_t> pathIndex;
        for (const FolderQuestion& question : questions) {
            if (!QDir::isAbsolutePath(question.path)) {
                m_pathOf.emplace_back();
                continue; // relative to wherever the program was started: never a dialog's folder
            }
            std::vector<std::string> chain = PathAndAncestors(question.path);
            const auto [at, added] = pathIndex.try_emplace(chain.back(), m_paths.size());
            if (added)
                m_paths.push_back({std::move(chain), false, std::make_shared<PathFound>(), std::nullopt});
            m_paths[at->second].list = m_paths[at->second].list || NeedsListing(question.ask);
            m_pathOf.emplace_back(at->second);
        }
    }

    // The look-ups to run, each on a worker of its own within the batch's limit.
    std::vector<CAbandonableWorker::CardCall> Calls()
    {
        std::vector<CAbandonableWorker::CardCall> calls;
        for (PathAsked& path : m_paths) {
            const std::vector<std::string>& chain = path.chain;
            if (CHeldQuestions::HoldsAny(chain))
                continue;
            auto held = std::make_shared<HeldQuestion>(HeldQuestion {CCardState::CardOf(chain.back()), chain.back()});
            CAbandonableWorker::Call call = [held, chain, list = path.list, found = path.found] {
                CHeldQuestions::Started(*held);
                LookUp(chain, list, *found);
                CHeldQuestions::Returned(*held);
            };
            // The same look-up asked again is the card's check: it only writes its own answer.
            CAbandonableWorker::Call again = [chain, list = path.list] {
                PathFound own;
                LookUp(chain, list, own);
            };
            path.call = calls.size();
            m_asked.push_back(held);
            calls.push_back({call, {chain.back(), again}});
        }
        return calls;
    }

    // For each question, its answer, from whether each call answered in time (those that did not
    // were given up on).
    std::vector<bool> Told(const std::vector<bool>& answered) const
    {
        for (std::size_t i = 0; i < m_asked.size(); ++i)
            if (!answered[i])
                CHeldQuestions::GivenUp(*m_asked[i]);
        std::vector<bool> result;
        for (std::size_t i = 0; i < m_questions.size(); ++i) {
            const PathAsked* path = m_pathOf[i] ? &m_paths[*m_pathOf[i]] : nullptr;
            result.push_back(path && path->call && answered[*path->call] && Tells(*path->found, m_questions[i].ask));
        }
        return result;
    }

private:
    struct PathAsked {
        std::vector<std::string> chain;
        bool list = false;
        std::shared_ptr<PathFound> found;
        std::optional<std::size_t> call;
    };
    std::vector<FolderQuestion> m_questions;
    std::vector<PathAsked> m_paths;
    std::vector<std::optional<std::size_t>> m_pathOf; // for each question, its path
    std::vector<std::shared_ptr<HeldQuestion>> m_asked; // for each call, its question
};

} // namespace

std::vector<bool> FoldersThatAnswer(const std::vector<FolderQuestion>& questions, std::chrono::milliseconds within)
{
    CFolderLookUps lookUps(questions);
    return lookUps.Told(CAbandonableWorker::RunEachWithin(within, lookUps.Calls()));
}

struct CFolderQuestionsAsked::Asked {
    Asked(const std::vector<FolderQuestion>& questions, std::chrono::milliseconds within)
        : lookUps(questions), calls(within, lookUps.Calls())
    {
    }
    CFolderLookUps lookUps;
    CAbandonableWorker::EachAsked calls;
};

CFolderQuestionsAsked::CFolderQuestionsAsked(const std::vector<FolderQuestion>& questions, std::chrono::milliseconds within)
    : m_asked(std::make_unique<Asked>(questions, within))
{
}

CFolderQuestionsAsked::~CFolderQuestionsAsked() = default;

std::optional<std::vector<bool>> CFolderQuestionsAsked::Answers()
{
    if (!m_answers) {
        if (const std::optional<std::vector<bool>> answered = m_asked->calls.Answers())
            m_answers = m_asked->lookUps.Told(*answered);
    }
    return m_answers;
}

std::vector<bool> FoldersThatAnswerFirstOnTheirCards(const std::vector<FolderQuestion>& questions, std::size_t first,
                                                     std::chrono::milliseconds within)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    const auto cardOf = [](const QString& path) {
        return CCardState::CardOf(QFile::encodeName(QDir::cleanPath(path)).toStdString()).device;
    };
    std::set<std::uint64_t> firstCards;
    for (std::size_t i = 0; i < first && i < questions.size(); ++i)
        if (QDir::isAbsolutePath(questions[i].path))
            firstCards.insert(cardOf(questions[i].path));
    std::vector<std::size_t> now;
    std::vector<std::size_t> after;
    for (std::size_t i = 0; i < questions.size(); ++i) {
        const bool waits = i >= first && QDir::isAbsolutePath(questions[i].path) && firstCards.count(cardOf(questions[i].path)) > 0;
        (waits ? after : now).push_back(i);
    }
    std::vector<bool> answered(questions.size(), false);
    const auto ask = [&](const std::vector<std::size_t>& which, std::chrono::milliseconds limit) {
        std::vector<FolderQuestion> asked;
        for (const std::size_t i : which)
            asked.push_back(questions[i]);
        const std::vector<bool> answers = FoldersThatAnswer(asked, limit);
        for (std::size_t k = 0; k < which.size(); ++k)
            answered[which[k]] = answers[k];
    };
    ask(now, within);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (!after.empty() && left.count() > 0)
        ask(after, left);
    return answered;
}

void SetFolderStatCall(FolderStatCall call)
{
    g_statCall = call;
}
